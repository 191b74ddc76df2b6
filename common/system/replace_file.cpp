#include "system/replace_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"

namespace zek::sys {
namespace {

// The status of the file that is about to be written; none when there is no such file yet, nor
// one that a link in its place would lead the write to.
std::optional<FileStatus> statusOfWritable(const std::string& path, AtLink atLink) {
  FileStatus status{};
  const int flags = atLink == AtLink::replace ? AT_SYMLINK_NOFOLLOW : 0;
  if (::fstatat(AT_FDCWD, cString(path), &status, flags) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throwErrno(path);
  }
  if (S_ISLNK(status.st_mode)) return std::nullopt;
  if (!S_ISREG(status.st_mode)) throw OsError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, {path});
  if (::access(path.c_str(), W_OK) != 0) throwErrno(path);
  return status;
}

bool belongsToKernel(const std::string& path) {
  using DiskStatus = struct statfs;
  DiskStatus status{};
  return ::statfs(path.c_str(), &status) == 0 &&
         (status.f_type == PROC_SUPER_MAGIC || status.f_type == SYSFS_MAGIC);
}

// A save holds its draft locked while it lives. Where the disk keeps no locks, a save takes its
// draft as its own, and any other draft as abandoned.
bool lockedHere(const File& file) {
  if (::flock(file.descriptor(), LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK;
}

bool isSameFile(const FileStatus& one, const FileStatus& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

void overwrite(const std::string& path, std::string_view content) {
  File file(path, O_WRONLY);
  const off_t oldSize = file.status().st_size;
  // Growth comes first, since it can be undone: a full disk is met while the old content is whole.
  if (std::cmp_greater(content.size(), oldSize)) {
    try {
      file.seek(oldSize);
      file.write(content.substr(oldSize));
      file.sync();
    } catch (const OsError&) {
      file.truncate(oldSize);
      throw;
    }
    file.seek(0);
  }
  file.write(content);
  file.truncate(static_cast<std::int64_t>(content.size()));
  file.sync();
  file.close();
}

}  // namespace

// Fixed by the file's name, so that a save finds what an interrupted one left behind.
std::string draftPathOf(const std::string& target) {
  constexpr std::string_view kSuffix = ".zek-draft";
  const std::string name = baseName(target);
  std::string draft = "." + name + std::string(kSuffix);
  if (draft.size() > NAME_MAX) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a, the same in every build
    for (const unsigned char byte : name) hash = (hash ^ byte) * 1099511628211ULL;
    std::array<char, 17> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(hash));
    const std::size_t kept = NAME_MAX - 2 - (digits.size() - 1) - kSuffix.size();
    draft = "." + name.substr(0, kept) + "~" + digits.data() + std::string(kSuffix);
  }
  return joinPath(folderOf(target), draft);
}

// A draft that no save holds was left by one that was interrupted. One that a save holds is that
// save's, and this one fails rather than take its place.
void removeAbandonedDraft(const std::string& draft, const std::string& path) {
  const int descriptor = ::open(draft.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0 && errno != ELOOP) {
    if (errno == ENOENT) return;
    throwErrno(path);
  }
  if (descriptor >= 0) {
    const File abandoned(descriptor, path);
    if (!lockedHere(abandoned)) throw OsError(EBUSY, {path});
    FileStatus now{};
    // Another save may have removed it and made its own meanwhile.
    if (::lstat(draft.c_str(), &now) != 0 || !isSameFile(now, abandoned.status())) return;
  }
  if (::unlink(draft.c_str()) != 0 && errno != ENOENT) throwErrno(path);
}

FileReplacement::FileReplacement(std::string path, AtLink atLink, mode_t modeIfNew)
    : path_(std::move(path)),
      target_(atLink == AtLink::follow ? resolvedPath(path_) : path_),
      original_(statusOfWritable(path_, atLink)),
      draftPath_(draftPathOf(target_)),
      draft_(createDraft(modeIfNew)) {}

FileReplacement::~FileReplacement() {
  if (!committed_) ::unlink(draftPath_.c_str());
}

// Made exclusively and locked at once. Until the lock is taken another save may see it as
// abandoned and remove it, so a draft that has lost its name is made anew.
File FileReplacement::createDraft(mode_t modeIfNew) const {
  constexpr int kTries = 3;
  for (int tries = 0; tries < kTries; ++tries) {
    const int descriptor = ::open(draftPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  original_ ? kPrivateFileMode : modeIfNew);
    if (descriptor < 0) {
      if (errno != EEXIST) throwErrno(path_);
      removeAbandonedDraft(draftPath_, path_);
      continue;
    }
    File draft(descriptor, path_);
    if (lockedHere(draft) && draft.status().st_nlink > 0) return draft;
  }
  throw OsError(EBUSY, {path_});
}

// Only what differs is set: FAT and network shares give every file the same and refuse a change.
void FileReplacement::takeOverModeAndOwner(const FileStatus& original) {
  const FileStatus draft = draft_.status();
  if ((draft.st_uid != original.st_uid || draft.st_gid != original.st_gid) &&
      ::fchown(draft_.descriptor(), original.st_uid, original.st_gid) != 0) {
    throwErrno(path_);
  }
  if (draft.st_mode != original.st_mode &&
      ::fchmod(draft_.descriptor(), original.st_mode & ALLPERMS) != 0) {
    throwErrno(path_);
  }
}

void FileReplacement::commit() {
  if (original_) takeOverModeAndOwner(*original_);
  draft_.sync();
  // Still open, and so still locked: until it has its place, no other save may take it for left.
  if (::rename(draftPath_.c_str(), target_.c_str()) != 0) throwErrno(path_);
  committed_ = true;
  // The content was synced above, and the descriptor is gone whatever close says.
  attempt([&] { draft_.close(); });
  // Receivers are switched off at the wall. The file is whole either way; this makes it the new.
  attempt([&] { File(joinPath(folderOf(target_), "."), O_RDONLY | O_DIRECTORY).sync(); });
}

void replaceFile(const std::string& path, std::string_view content, mode_t modeIfNew) {
  FileReplacement replacement(path, AtLink::follow, modeIfNew);
  replacement.write(content);
  replacement.commit();
}

void writeNewFile(const std::string& path, std::string_view content, mode_t modeIfNew) {
  FileReplacement replacement(path, AtLink::replace, modeIfNew);
  replacement.write(content);
  replacement.commit();
}

void moveIntoPlace(const std::string& draft, const std::string& path) {
  File::openRegular(draft).sync();
  if (::rename(draft.c_str(), cString(path)) != 0) throwErrno(path);
}

void replaceOrOverwriteFile(const std::string& path, std::string_view content) {
  const auto status = statusOfWritable(path, AtLink::follow);
  if (!status) return replaceFile(path, content);
  if (belongsToKernel(path)) return File(path, O_WRONLY | O_TRUNC).write(content);
  if (status->st_nlink > 1) return overwrite(path, content);
  try {
    replaceFile(path, content);
  } catch (const OsError& error) {
    const int reason = error.number();
    const bool cannotBeReplaced = reason == EACCES || reason == EPERM || reason == EROFS ||
                                  reason == EBUSY || reason == EINVAL || reason == ENOTSUP;
    if (!cannotBeReplaced) throw;
    overwrite(path, content);
  }
}

}  // namespace zek::sys
