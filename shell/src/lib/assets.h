#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

// One file of the front end, stored Brotli-compressed.
struct EmbeddedAsset {
  std::string_view path;
  const unsigned char* data;
  std::size_t size;
  std::size_t originalSize;
};

// The embedded files sorted by path, the SHA-256 digest (Base64) of each
// script among them, and the content security policy as defined for the page.
struct AssetTable {
  std::span<const EmbeddedAsset> assets;
  std::span<const std::string_view> scriptDigests;
  std::string_view policy;
};

// Generated at build time from the built front end.
const AssetTable& embeddedAssets();

// Finds the asset a request path names; "/" names the entry page.
const EmbeddedAsset* findAsset(const AssetTable& table, std::string_view requestPath);

std::optional<std::string> decompressAsset(const EmbeddedAsset& asset);

std::string_view contentTypeFor(std::string_view path);

bool isHtmlPath(std::string_view path);

}  // namespace kelvo
