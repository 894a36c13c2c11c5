/*
 * Tests the embedded front end in two parts. The Assets tests run decompressAsset, findAsset and
 * contentTypeFor on small inputs made here with the Brotli encoder. The EmbeddedAssets tests take
 * the table compiled into the shell and compare it with the built files on disk, so they need a
 * front-end build at KELVO_FRONTEND_DIST that matches the one compiled in.
 */
#include <brotli/encode.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/assets.h"
#include "lib/config.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

std::string brotli(const std::string& data) {
  // size goes in as the room available and comes back as the bytes written, which is why the
  // buffer is cut to it afterwards.
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 16;
  std::string out(size, '\0');
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                                    reinterpret_cast<const uint8_t*>(data.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// The asset points into the compressed string without owning it, so the caller must keep that
// string alive and unchanged while the asset is in use.
EmbeddedAsset assetOf(std::string_view path, const std::string& compressed, std::size_t originalSize) {
  return {path, reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(), originalSize};
}

TEST(Assets, DecompressionRoundTrip) {
  // The last text is longer than 100,000 bytes but compresses to very little, so the output has to
  // grow far beyond the size of the input.
  const std::string texts[] = {"", "<!doctype html><p>hello</p>", std::string(100'000, 'x') + "\xC3\xA9\x00\xff"};
  for (const std::string& text : texts) {
    const std::string compressed = brotli(text);
    const auto restored = decompressAsset(assetOf("/a", compressed, text.size()));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(*restored, text);
  }
}

TEST(Assets, DamagedOrMisSizedDataIsRefused) {
  const std::string text = "body { color: red }";
  std::string compressed = brotli(text);
  // The text has 19 bytes. Claiming 20 or 18 must fail although the stream itself is intact.
  EXPECT_FALSE(decompressAsset(assetOf("/a", compressed, text.size() + 1)).has_value());
  EXPECT_FALSE(decompressAsset(assetOf("/a", compressed, text.size() - 1)).has_value());
  // Half a stream with the right size claimed, so here the refusal has to come from the damage and
  // not from the size.
  compressed.resize(compressed.size() / 2);
  EXPECT_FALSE(decompressAsset(assetOf("/a", compressed, text.size())).has_value());
}

TEST(Assets, LooksUpByExactPath) {
  const std::string empty = brotli("");
  // The rows stand in path order, the order that MatchTheBuiltFrontEnd requires of the embedded
  // table. Keep to it when adding one.
  const EmbeddedAsset table[] = {
      assetOf("/assets/index-1.js", empty, 0),
      assetOf("/brand/app-icon.png", empty, 0),
      assetOf("/index.html", empty, 0),
  };
  const AssetTable assets{table, {}, "default-src 'none'"};
  // The results are compared by address, so findAsset must return the table's own row and not a
  // copy. A bare slash leads to the index page.
  EXPECT_EQ(findAsset(assets, "/index.html"), &table[2]);
  EXPECT_EQ(findAsset(assets, "/"), &table[2]);
  EXPECT_EQ(findAsset(assets, ""), &table[2]);
  EXPECT_EQ(findAsset(assets, "/assets/index-1.js"), &table[0]);
  EXPECT_EQ(findAsset(assets, "/brand/app-icon.png"), &table[1]);
  // Near misses: a shortened name, other case, no leading slash, a folder with and without its
  // slash, a parent step and a trailing slash. None of them may be normalised into a match.
  for (const char* missing : {"/index.htm", "/INDEX.HTML", "index.html", "/brand/", "/brand", "/../index.html",
                              "/brand/app-icon.png/"}) {
    EXPECT_EQ(findAsset(assets, missing), nullptr) << missing;
  }
}

// The last extension decides, so /index.html.js is not HTML. A dot in a folder name does not
// count: /brand.d/README has no extension and gets the general binary type.
TEST(Assets, ContentTypesFollowExtensions) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-BtRZ5UrL.js", "text/javascript; charset=utf-8"},
      {"/assets/index-H-8MDuUm.css", "text/css; charset=utf-8"},
      {"/fonts/inter-latin.woff2", "font/woff2"},
      {"/fonts/OFL-Inter.txt", "text/plain; charset=utf-8"},
      {"/brand/favicon.ico", "image/x-icon"},
      {"/brand/icon-16.png", "image/png"},
      {"/stamp.svg", "image/svg+xml"},
      {"/brand.d/README", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
  EXPECT_TRUE(isHtmlPath("/index.html"));
  EXPECT_FALSE(isHtmlPath("/index.html.js"));
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the Base64 of the raw 32 digest bytes, 44 characters, not of their hexadecimal text. This
// is the form a content security policy uses for script hashes.
std::string sha256Base64(const std::string& data) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(data.data()), static_cast<gssize>(data.size()));
  guint8 digest[32];
  // In: the room in digest; out: the bytes written. GLib needs it set before the call.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  // Copied into a std::string first, since GLib's buffer must be released with g_free.
  std::string result(encoded);
  g_free(encoded);
  return result;
}

// The table compiled into the shell holds exactly the built front end.
TEST(EmbeddedAssets, MatchTheBuiltFrontEnd) {
  const fs::path dist = KELVO_FRONTEND_DIST;
  const AssetTable& table = embeddedAssets();
  std::size_t files = 0;
  std::size_t scripts = 0;
  // This direction shows that each built file is in the table with the same bytes, and that each
  // script's digest is listed.
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    ++files;
    if (item.path().extension() == ".js") {
      ++scripts;
      const std::string digest = sha256Base64(readFile(item.path()));
      EXPECT_NE(std::find(table.scriptDigests.begin(), table.scriptDigests.end(), digest), table.scriptDigests.end())
          << item.path();
    }
    // Table paths start at the root, so dist/assets/a.js becomes /assets/a.js.
    std::string path = fs::relative(item.path(), dist).generic_string();
    path.insert(0, 1, '/');
    const EmbeddedAsset* asset = findAsset(table, path);
    ASSERT_NE(asset, nullptr) << path;
    EXPECT_EQ(decompressAsset(*asset), readFile(item.path())) << path;
  }
  // The loop cannot notice entries that have no file behind them; equal counts rule those out.
  EXPECT_EQ(table.assets.size(), files);
  EXPECT_EQ(table.scriptDigests.size(), scripts);
  EXPECT_TRUE(std::is_sorted(table.assets.begin(), table.assets.end(),
                             [](const EmbeddedAsset& a, const EmbeddedAsset& b) { return a.path < b.path; }));
  // Trailing line breaks and spaces of the policy file are dropped before comparing, so the
  // compiled policy must not end in them.
  EXPECT_EQ(table.policy, [&] {
    std::string policy = readFile(dist.parent_path() / "content-security-policy.txt");
    while (!policy.empty() && (policy.back() == '\n' || policy.back() == ' ')) policy.pop_back();
    return policy;
  }());
}

// The window shows these colours until the page's first frame; any other would
// flash when the page takes over.
TEST(EmbeddedAssets, CanvasColoursAreThePagesCanvasInBothSchemes) {
  const AssetTable& table = embeddedAssets();
  const auto sheet = std::find_if(table.assets.begin(), table.assets.end(), [](const EmbeddedAsset& asset) {
    return asset.path.starts_with("/assets/") && asset.path.ends_with(".css");
  });
  ASSERT_NE(sheet, table.assets.end());
  const std::string css = decompressAsset(*sheet).value_or("");
  // One light-dark() pair carries both schemes' values.
  const std::string token = "--kelvo-canvas:";
  const std::size_t start = css.find(token);
  ASSERT_NE(start, std::string::npos);
  // The value ends at a semicolon, or at the closing brace if the declaration is the last in its
  // block.
  const std::size_t end = css.find_first_of(";}", start);
  // The token has 15 characters, so with start at 10 the value begins at 25. The comparison is by
  // text: a space after the comma or another spelling of the same colour fails.
  EXPECT_EQ(css.substr(start + token.size(), end - start - token.size()),
            "light-dark(" + std::string(config::canvasColourLight) + "," + std::string(config::canvasColourDark) + ")");
}

}  // namespace
}  // namespace kelvo
