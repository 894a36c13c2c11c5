#include "lib/navigation.h"

#include <string>

#include "lib/config.h"
#include "lib/url.h"

namespace kelvo {
namespace {

// The origin as this shell serves it; a look-alike that also resolves to
// this machine (another scheme, a port, a *.localhost host) is someone else's.
std::optional<UrlParts> applicationUrl(std::string_view url) {
  auto parts = parseUrl(url);
  if (!parts || parts->scheme != config::applicationScheme || parts->host != config::localHost ||
      parts->credentials || parts->port) {
    return std::nullopt;
  }
  return parts;
}

bool isBlobOfApplicationOrigin(std::string_view url) {
  const std::string prefix =
      "blob:" + std::string(config::applicationScheme) + "://" + std::string(config::localHost) + "/";
  return url.starts_with(prefix);
}

}  // namespace

bool isApplicationOrigin(std::string_view url) {
  return applicationUrl(url).has_value();
}

bool isApplicationPage(std::string_view url) {
  const auto parts = applicationUrl(url);
  return parts && parts->path == config::entryPath;
}

bool allowNavigation(std::string_view url) {
  return isApplicationPage(url) || isBlobOfApplicationOrigin(url);
}

bool PageLoads::admit(std::string_view url) {
  if (isBlobOfApplicationOrigin(url)) return true;
  if (!isApplicationPage(url) || !pending_) return false;
  pending_ = false;
  return true;
}

}  // namespace kelvo
