#include "lib/file_names.h"

#include <algorithm>
#include <cctype>

namespace kelvo {
namespace {

constexpr std::string_view fallbackName = "backup.kelvo";
constexpr std::size_t maxNameBytes = 255;

// Length of the well-formed UTF-8 sequence at `text[at]`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

bool isControl(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (lead < 0x20 || lead == 0x7F) return true;
  // C1 controls, U+0080 to U+009F.
  return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

void addOnce(std::vector<std::string>& list, std::string item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

std::string proposedFileName(std::string_view suggested) {
  // Either separator: the name may have been written on another system.
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);

  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    const std::size_t length = sequenceLength(suggested, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const std::string_view sequence = suggested.substr(at, length);
    at += length;
    if (isControl(sequence)) continue;
    if (name.size() + length > maxNameBytes) break;
    name.append(sequence);
  }
  // A leading dot hides the file; trailing dots and spaces are lost on some file systems.
  name.erase(0, name.find_first_not_of(". "));
  name.erase(name.find_last_not_of(". ") + 1);
  if (name.empty()) return std::string(fallbackName);
  return name;
}

FileFilterRule acceptedFiles(const std::vector<std::string>& accepted) {
  FileFilterRule rule;
  for (const std::string& item : accepted) {
    if (item.empty()) continue;
    if (item.front() == '.') {
      if (item.size() > 1 && item.find_first_of("/\\*?[") == std::string::npos) {
        std::string pattern = "*";
        pattern += lower(item);
        addOnce(rule.patterns, std::move(pattern));
      }
      continue;
    }
    const std::string type = lower(item);
    // The desktop has no media type for a backup: it is JSON text under its
    // own extension, so a field that takes JSON takes backups too.
    if (type == "application/json") {
      addOnce(rule.patterns, "*.json");
      addOnce(rule.patterns, "*.kelvo");
    }
    addOnce(rule.mediaTypes, type);
  }
  return rule;
}

}  // namespace kelvo
