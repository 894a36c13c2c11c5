/*
 * Splits a URL into scheme, host, port, credentials flag and path for comparison with known
 * origins. A malformed scheme yields no result at all, while an authority that can't be read
 * yields the scheme alone, so a check on the host then fails. The host is judged only after
 * credentials and port have been cut away.
 */
#include "lib/url.h"

#include <algorithm>
#include <cctype>

namespace kelvo {
namespace {

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Characters a canonical host of interest may hold; anything else (percent
// escapes, brackets, spaces) makes the host unrecognised.
bool isPlainHost(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view rawScheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(rawScheme.front())) ||
      !std::all_of(rawScheme.begin(), rawScheme.end(), isSchemeChar)) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = lower(rawScheme);
  std::string_view rest = url.substr(colon + 1);
  // Without "//" there is no authority: "mailto:x" and "blob:..." report only their scheme.
  if (rest.substr(0, 2) != "//") return parts;
  rest.remove_prefix(2);

  // Web schemes treat a backslash as a path separator, as browsers do.
  const bool special = parts.scheme == "http" || parts.scheme == "https";
  const std::string_view delimiters = special ? std::string_view("/?#\\") : std::string_view("/?#");
  // find_first_of gives npos when no delimiter follows; min turns that into the end of the text.
  const std::size_t authorityEnd = std::min(rest.find_first_of(delimiters), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  bool credentials = false;
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
    credentials = true;
  }

  std::string_view host = authority;
  std::optional<std::string> port;
  // Splitting at the first colon leaves "[::1]:80" with ":1]:80" as its port, which the digit test
  // rejects.
  if (const auto portColon = authority.find(':'); portColon != std::string_view::npos) {
    host = authority.substr(0, portColon);
    const std::string_view digits = authority.substr(portColon + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return parts;
    port = std::string(digits);
  }
  if (!isPlainHost(host)) return parts;
  // Hosts of web schemes are case-insensitive; other schemes keep them as written.
  parts.host = special ? lower(host) : std::string(host);
  parts.credentials = credentials;
  parts.port = std::move(port);
  const std::string_view tail = rest.substr(authorityEnd);
  // Query and fragment are dropped: "/index.html?x#y" is kept as "/index.html". The path is empty
  // when nothing follows the authority.
  parts.path = std::string(tail.substr(0, std::min(tail.find_first_of("?#"), tail.size())));
  return parts;
}

}  // namespace kelvo
