/*
 * Copies a content security policy piece by piece, split at semicolons, and extends script-src
 * with the script digests on the way. Other directives come through byte for byte, spacing
 * included.
 */
#include "lib/policy.h"

#include <cctype>

namespace kelvo {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Taking the whole first word keeps "script-src-elem" from passing for "script-src".
std::string_view directiveName(std::string_view directive) {
  const std::string_view body = trimmed(directive);
  std::size_t end = 0;
  while (end < body.size() && !std::isspace(static_cast<unsigned char>(body[end]))) ++end;
  return body.substr(0, end);
}

}  // namespace

std::string assemblePolicy(std::string_view policy, std::span<const std::string_view> scriptDigests) {
  std::string out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    const std::string_view directive = policy.substr(start, end - start);
    if (directiveName(directive) == "script-src") {
      // Sources go after the last one, before any trailing blanks.
      const std::size_t bodyEnd = directive.find_last_not_of(" \t\r\n") + 1;
      // With the digest "abc", " script-src 'self' " becomes " script-src 'self' 'sha256-abc' ".
      out += directive.substr(0, bodyEnd);
      for (std::string_view digest : scriptDigests) {
        if (!digest.empty()) out += " 'sha256-" + std::string(digest) + "'";
      }
      out += directive.substr(bodyEnd);
    } else {
      out += directive;
    }
    // The last piece gets no semicolon, so the output has exactly as many separators as the input.
    if (end == policy.size()) break;
    out += ';';
    start = end + 1;
  }
  return out;
}

}  // namespace kelvo
