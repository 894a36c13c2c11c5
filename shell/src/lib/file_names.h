#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The name a save dialog proposes for a download the page suggested: its
// last path component, valid UTF-8 without control characters, leading dots
// or trailing dots and spaces, at most 255 bytes. Falls back to a neutral
// backup name when nothing usable remains.
std::string proposedFileName(std::string_view suggested);

// What an open dialog shows for a file field: glob patterns and media types.
// Both empty means every file.
struct FileFilterRule {
  std::vector<std::string> patterns;
  std::vector<std::string> mediaTypes;
};

// The rule for a field's accept list as the engine reports it (media types,
// and extensions written with their leading dot).
FileFilterRule acceptedFiles(const std::vector<std::string>& accepted);

}  // namespace kelvo
