/*
 * Looks up a request path in the embedded table, expands the Brotli data stored there and picks a
 * content type from the path's extension. findAsset returns a pointer into the table's own
 * entries, or null for an unknown path, and decompressAsset turns such an entry into a string that
 * no longer depends on it. Nothing is cached, so each call decompresses afresh.
 */
#include "lib/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

#include "lib/config.h"

namespace kelvo {
namespace {

// A dot counts only after the last slash: "/v1.2/readme" has no extension, "/a/app.min.js" gives
// "js".
std::string_view extensionOf(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

const EmbeddedAsset* findAsset(const AssetTable& table, std::string_view requestPath) {
  const std::string_view path = requestPath.empty() || requestPath == "/" ? config::entryPath : requestPath;
  // The binary search needs the table in ascending byte order of path. It yields the first path
  // not below the wanted one, hence the equality check after it.
  const auto found = std::lower_bound(table.assets.begin(), table.assets.end(), path,
                                      [](const EmbeddedAsset& asset, std::string_view p) { return asset.path < p; });
  if (found == table.assets.end() || found->path != path) return nullptr;
  return &*found;
}

std::optional<std::string> decompressAsset(const EmbeddedAsset& asset) {
  std::string out(asset.originalSize, '\0');
  std::size_t size = out.size();
  // A zero-length buffer has no valid data pointer to hand over.
  std::string scratch(1, '\0');
  uint8_t* target = out.empty() ? reinterpret_cast<uint8_t*>(scratch.data()) : reinterpret_cast<uint8_t*>(out.data());
  if (out.empty()) size = 0;
  // size goes in as the capacity and comes back as the bytes written, so a stream shorter than the
  // recorded size is refused as well as a longer one.
  if (BrotliDecoderDecompress(asset.size, asset.data, &size, target) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != asset.originalSize) {
    return std::nullopt;
  }
  return out;
}

std::string_view contentTypeFor(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> types{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"txt", "text/plain; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"wasm", "application/wasm"},
  }};
  const std::string_view extension = extensionOf(path);
  for (const auto& [ext, type] : types) {
    // The match is case-sensitive: "PNG" falls through to the generic binary type.
    if (ext == extension) return type;
  }
  return "application/octet-stream";
}

bool isHtmlPath(std::string_view path) {
  return extensionOf(path) == "html";
}

}  // namespace kelvo
