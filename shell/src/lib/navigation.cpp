#include "lib/navigation.h"

#include <array>
#include <string>

#include "lib/config.h"
#include "lib/url.h"

namespace kelvo {
namespace {

bool isLocalOriginOf(std::string_view url, std::string_view scheme) {
  const auto parts = parseUrl(url);
  if (!parts || !parts->host) return false;
  if (parts->scheme == scheme) return *parts->host == config::localHost;
  if (parts->scheme == "http" || parts->scheme == "https") {
    return *parts->host == std::string(scheme) + "." + std::string(config::localHost);
  }
  return false;
}

bool isBlobOfApplicationOrigin(std::string_view url) {
  const std::string app(config::applicationScheme);
  const std::string host(config::localHost);
  const std::array<std::string, 3> prefixes{
      "blob:" + app + "://" + host + "/",
      "blob:http://" + app + "." + host + "/",
      "blob:https://" + app + "." + host + "/",
  };
  for (const auto& prefix : prefixes) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

bool isApplicationOrigin(std::string_view url) {
  return isLocalOriginOf(url, config::applicationScheme);
}

bool allowNavigation(std::string_view url) {
  return isLocalOriginOf(url, config::applicationScheme) || isLocalOriginOf(url, config::assetScheme) ||
         isBlobOfApplicationOrigin(url);
}

}  // namespace kelvo
