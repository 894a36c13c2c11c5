#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// The parts of an absolute URL that origin decisions need. The parser is
// deliberately narrow: anything it does not recognise yields no host, and
// every caller treats a missing host as foreign.
struct UrlParts {
  std::string scheme;
  std::optional<std::string> host;
  // Set only where a host was recognised.
  bool credentials = false;
  std::optional<std::string> port;
  std::string path;  // up to the query or fragment
};

std::optional<UrlParts> parseUrl(std::string_view url);

}  // namespace kelvo
