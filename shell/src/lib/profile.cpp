/*
 * Moves one origin's IndexedDB folders from the hashed storage layout to the path that
 * originDatabaseFolder builds. adoptOriginDatabases finds the source by comparing each candidate's
 * origin file, byte for byte, with a record built by originRecord. Nothing on disk changes until
 * exactly one source is known. The databases are then listed and renamed one by one, and a failure
 * stops at the database it concerns without undoing earlier moves.
 */
#include "lib/profile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Writes the length as four bytes, lowest first, then the marker byte, then the text. For "kelvo"
// that is 05 00 00 00 01 and five characters, ten bytes in all.
void appendText(std::string& out, std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((length >> shift) & 0xff));
  out.push_back('\x01');  // Latin-1 characters
  out.append(text);
}

// The engine's record of which origin a storage folder belongs to: the top
// origin and the frame's origin, each as scheme, host and an absent port.
std::string originRecord(std::string_view scheme, std::string_view host) {
  std::string record;
  // Both rounds write the same origin, since in a first-party folder the frame's origin is the top
  // one. With kelvo and localhost a round takes 10 + 14 + 1 = 25 bytes, so the record has 50.
  for (int i = 0; i < 2; ++i) {
    appendText(record, scheme);
    appendText(record, host);
    record.push_back('\0');
  }
  return record;
}

// Gives nothing for a file that cannot be opened, fails while being read or exceeds 4096 bytes. An
// empty optional never equals a string, so the caller's comparison passes over such a folder.
std::optional<std::string> readSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || text.size() > 4096) return std::nullopt;
  return text;
}

bool holdsEntries(const fs::path& folder) {
  std::error_code error;
  // On failure is_empty answers false, which would look like a filled folder; the last test of
  // error turns that into false. It relies on && evaluating from left to right.
  return fs::is_directory(folder, error) && !fs::is_empty(folder, error) && !error;
}

}  // namespace

fs::path originDatabaseFolder(const fs::path& profile, std::string_view scheme, std::string_view host) {
  std::string identifier(scheme);
  identifier.append("_").append(host).append("_0");
  return profile / "databases" / "indexeddb" / "v1" / identifier;
}

Result<int> adoptOriginDatabases(const fs::path& profile, std::string_view scheme, std::string_view host) {
  const fs::path target = originDatabaseFolder(profile, scheme, host);
  // A target with anything in it is left as it is, so a run after a completed move does nothing
  // and reports 0.
  if (holdsEntries(target)) return Result<int>::success(0);

  // Only a first-party folder (both hashes equal) whose record names this origin.
  const std::string wanted = originRecord(scheme, host);
  std::vector<fs::path> sources;
  std::error_code error;
  // A missing storage folder sets error at once, the loop is skipped, and the result is 0 moved
  // rather than a failure.
  for (fs::directory_iterator top(profile / "storage", error), end; !error && top != end; top.increment(error)) {
    // The same name twice, as in storage/X/X, picks the folder where the top origin and the
    // frame's origin agree.
    const fs::path folder = top->path() / top->path().filename();
    if (!top->is_directory(error) || readSmallFile(folder / "origin") != wanted) continue;
    if (holdsEntries(folder / "IndexedDB")) sources.push_back(folder / "IndexedDB");
  }
  if (sources.empty()) return Result<int>::success(0);
  // There is no rule for choosing between two sources, so it refuses before anything is created or
  // moved.
  if (sources.size() > 1) return Result<int>::failure(ErrorCode::host, "the profile holds this origin's databases twice");

  fs::create_directories(target, error);
  if (error) return Result<int>::failure(ErrorCode::host, "cannot create " + target.string() + ": " + error.message());
  // Listed first: the folder changes under the moves.
  std::vector<fs::path> databases;
  for (fs::directory_iterator entry(sources.front(), error), end; !error && entry != end; entry.increment(error)) {
    databases.push_back(entry->path());
  }
  if (error) return Result<int>::failure(ErrorCode::host, "cannot read " + sources.front().string() + ": " + error.message());
  int moved = 0;
  for (const fs::path& database : databases) {
    const fs::path destination = target / database.filename();
    // A POSIX rename can silently replace an existing file or empty folder, so the destination is
    // checked first. An error in the check counts as a refusal too.
    if (fs::exists(destination, error) || error) {
      return Result<int>::failure(ErrorCode::host, "cannot move " + database.string() + " onto " + destination.string());
    }
    fs::rename(database, destination, error);
    if (error) return Result<int>::failure(ErrorCode::host, "cannot move " + database.string() + ": " + error.message());
    ++moved;
  }
  return Result<int>::success(moved);
}

}  // namespace kelvo
