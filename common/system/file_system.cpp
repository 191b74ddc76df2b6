#include "system/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "system/errors.h"
#include "system/file.h"
#include "system/path.h"
#include "system/text.h"

namespace zek::sys {
namespace {

enum class Links { follow, keep };

std::optional<FileStatus> statusOf(const std::string& path, Links links) {
  FileStatus status{};
  const int flags = links == Links::keep ? AT_SYMLINK_NOFOLLOW : 0;
  const auto ask = [&] { return ::fstatat(AT_FDCWD, cString(path), &status, flags); };
  return resultOr(-1, ask) == 0 ? std::optional(status) : std::nullopt;
}

// Gives the error number, or 0.
int renameExclusively(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, cString(from), AT_FDCWD, cString(to), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Old kernels and network file systems do not know the flag.
  if (statusOf(to, Links::keep)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Whether the second name, which the folder of the first takes, is only another spelling of the
// first: the same but for case, and spelled so nowhere in the folder's listing.
bool isOtherSpelling(const std::string& first, const std::string& second) {
  const std::string folder = folderOf(first);
  const std::string name = baseName(second);
  if (folderOf(second) != folder || !equalButForCase(baseName(first), name)) return false;
  return resultOr(false, [&] {
    const std::vector<std::string> names = listFolder(folder);
    return std::ranges::find(names, name) == names.end();
  });
}

// Where the disk ignores case, both spellings lead to the one item. Only then may a rename step
// aside: between its two steps the item has a hidden name, which a power cut would leave it under.
// A file system in user space may give each spelling an inode number of its own (exFAT through
// FUSE does); there the folder's listing tells.
bool areOneItem(const std::string& first, const std::string& second) {
  const auto a = statusOf(first, Links::keep);
  const auto b = statusOf(second, Links::keep);
  if (!a || !b || a->st_dev != b->st_dev) return false;
  return a->st_ino == b->st_ino || isOtherSpelling(first, second);
}

// The new name is taken by the very item that is being renamed. Stepping aside frees it; if it is
// still taken then, it is another link of that item.
int renameByDetour(const std::string& from, const std::string& to) {
  const std::string detour = temporaryPath(folderOf(from));
  if (const int error = renameExclusively(from, detour)) return error;
  const int error = renameExclusively(detour, to);
  if (error != 0) renameExclusively(detour, from);
  return error;
}

std::vector<std::string> namesIn(DIR* listing, const std::string& path) {
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr && errno != 0) throwErrno(path);
    if (entry == nullptr) return names;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

// A folder that is walked by its descriptor, never by its path: the names in a folder that others
// may write to can change under the walk, and a folder swapped for a link would lead it out of
// the tree that it was given.
class Folder {
 public:
  // None when `name` in `parent` is no folder, a link included, or has gone. `path` names it in
  // errors.
  static std::optional<Folder> open(int parent, const std::string& name, std::string path) {
    const int descriptor =
        ::openat(parent, cString(name), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
      if (errno == ENOTDIR || errno == ELOOP || errno == ENOENT) return std::nullopt;
      throwErrno(path);
    }
    DIR* const listing = ::fdopendir(descriptor);
    if (listing == nullptr) {
      const int error = errno;
      ::close(descriptor);
      throw OsError(error, {path});
    }
    return Folder(listing, std::move(path));
  }

  // Removes all that is in it, and what is in the folders in it.
  void removeContent() const {
    const int descriptor = ::dirfd(listing_.get());
    // All of them first: the listing need not hold still while its entries go.
    for (const std::string& name : namesIn(listing_.get(), path_)) {
      const std::string path = joinPath(path_, name);
      if (const std::optional<Folder> inner = open(descriptor, name, path)) {
        inner->removeContent();
        remove(descriptor, name, AT_REMOVEDIR, path);
      } else {
        remove(descriptor, name, 0, path);
      }
    }
  }

 private:
  struct Closer {
    void operator()(DIR* listing) const { ::closedir(listing); }
  };

  Folder(DIR* listing, std::string path) : listing_(listing), path_(std::move(path)) {}

  static void remove(int folder, const std::string& name, int flags, const std::string& path) {
    if (::unlinkat(folder, name.c_str(), flags) != 0 && errno != ENOENT) throwErrno(path);
  }

  std::unique_ptr<DIR, Closer> listing_;
  std::string path_;
};

}  // namespace

bool exists(const std::string& path) { return statusOf(path, Links::follow).has_value(); }

bool isFolder(const std::string& path) {
  const auto status = statusOf(path, Links::follow);
  return status && S_ISDIR(status->st_mode);
}

bool isLink(const std::string& path) {
  const auto status = itemStatus(path);
  return status && S_ISLNK(status->st_mode);
}

std::optional<FileStatus> itemStatus(const std::string& path) {
  return statusOf(path, Links::keep);
}

bool isWritable(const std::string& path) {
  return resultOr(false, [&] { return ::access(cString(path), W_OK) == 0; });
}

std::uint64_t fileSize(const std::string& path) {
  const auto status = statusOf(path, Links::follow);
  if (!status) throwErrno(path);
  return status->st_size;
}

std::string resolvedPath(const std::string& path) {
  constexpr int kMostLinks = 40;
  std::string current = path;
  std::array<char, PATH_MAX> buffer{};
  for (int hops = 0; hops < kMostLinks; ++hops) {
    if (::realpath(cString(current), buffer.data()) != nullptr) return buffer.data();
    const ssize_t size = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (size < 0) return current;
    const std::string target(buffer.data(), size);
    current = target.starts_with('/') ? target : joinPath(folderOf(current), target);
  }
  throw OsError(ELOOP, {path});
}

std::vector<std::string> listFolder(const std::string& path) {
  const auto close = [](DIR* folder) { ::closedir(folder); };
  const std::unique_ptr<DIR, decltype(close)> folder(::opendir(cString(path)), close);
  if (!folder) throwErrno(path);
  return namesIn(folder.get(), path);
}

void makeFolder(const std::string& path, mode_t mode) {
  if (::mkdir(cString(path), mode) != 0) throwErrno(path);
}

void makeFolders(const std::string& path) {
  std::string level;
  for (const std::string& name : split(path, "/")) {
    level += name;
    if (!name.empty() && !exists(level)) makeFolder(level);
    level += '/';
  }
}

void makeLink(const std::string& target, const std::string& path) {
  if (::symlink(cString(target), cString(path)) == 0) return;
  const int error = errno;
  throw OsError(error, {target, path});
}

void renameItem(const std::string& from, const std::string& to) {
  if (from == to && statusOf(from, Links::keep)) return;
  int error = renameExclusively(from, to);
  if (error == EEXIST && areOneItem(from, to)) error = renameByDetour(from, to);
  if (error != 0) throw OsError(error, {from, to});
}

void removeTree(const std::string& path) {
  const std::optional<Folder> folder = Folder::open(AT_FDCWD, path, path);
  if (!folder) {
    if (::unlink(cString(path)) != 0 && errno != ENOENT) throwErrno(path);
    return;
  }
  folder->removeContent();
  if (::rmdir(path.c_str()) != 0 && errno != ENOENT) throwErrno(path);
}

}  // namespace zek::sys
