/*
 * Creates a folder with owner-only access and takes group and other access off what lies beneath
 * it. makePrivateFolder settles the top folder first, then walks the tree and hands each entry
 * except symbolic links to tighten. The first error ends the run as a failure, and entries handled
 * before it keep their new permissions.
 */
#include "lib/private_folder.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms othersAndGroup = fs::perms::group_all | fs::perms::others_all;

Status failure(const std::string& what, const fs::path& path, const std::error_code& error) {
  return Status::failure(ErrorCode::host, what + " " + path.string() + ": " + error.message());
}

// Keeps the owner's bits; a folder also stays enterable by its owner.
Status tighten(const fs::path& path, fs::file_status status) {
  // With this mask a file at 0644 ends at 0600, and a folder at 0755 ends at 0700.
  fs::perms wanted = status.permissions() & ~othersAndGroup;
  // An owner without read or enter rights could not have the folder walked, so a folder at 0500
  // becomes 0700.
  if (status.type() == fs::file_type::directory) wanted |= fs::perms::owner_all;
  if (wanted == status.permissions()) return Status::success({});
  std::error_code error;
  fs::permissions(path, wanted, fs::perm_options::replace, error);
  if (error) return failure("cannot restrict", path, error);
  return Status::success({});
}

}  // namespace

Status makePrivateFolder(const fs::path& folder) {
  std::error_code error;
  // Parents made here get 0700 too, as XDG asks of the folders it names.
  const mode_t previous = ::umask(077);
  fs::create_directories(folder, error);
  ::umask(previous);
  if (error) return failure("cannot create", folder, error);
  // Looks at the path itself, so a symbolic link to a folder is refused below as not a folder.
  const fs::file_status top = fs::symlink_status(folder, error);
  if (error) return failure("cannot read", folder, error);
  if (top.type() != fs::file_type::directory) {
    return Status::failure(ErrorCode::host, "not a folder: " + folder.string());
  }
  if (auto done = tighten(folder, top); !done.ok()) return done;

  // Does not descend through a linked folder.
  fs::recursive_directory_iterator entry(folder, fs::directory_options::none, error);
  // Each folder is tightened before increment opens it, which lets the walk enter one its owner
  // could not read until then. A failed increment leaves the error set, so it ends the loop and is
  // reported after it.
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    const fs::file_status status = entry->symlink_status(error);
    if (error) break;
    // fs::permissions follows links by default, so passing one on would change its target, perhaps
    // outside the folder.
    if (status.type() == fs::file_type::symlink) continue;
    if (auto done = tighten(entry->path(), status); !done.ok()) return done;
  }
  if (error) return failure("cannot read", folder, error);
  return Status::success({});
}

}  // namespace kelvo
