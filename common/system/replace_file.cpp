#include "system/replace_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"

namespace zek::sys {
namespace {

// The status of the file that is about to be written; none when there is no such file yet.
std::optional<FileStatus> statusOfWritable(const std::string& path) {
  FileStatus status{};
  if (::stat(cString(path), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throwErrno(path);
  }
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

FileReplacement::FileReplacement(std::string path, mode_t modeIfNew)
    : path_(std::move(path)),
      target_(resolvedPath(path_)),
      original_(statusOfWritable(path_)),
      draftPath_(temporaryPath(folderOf(target_))),
      draft_(createDraft(modeIfNew)) {}

FileReplacement::~FileReplacement() {
  if (!committed_) ::unlink(draftPath_.c_str());
}

File FileReplacement::createDraft(mode_t modeIfNew) const {
  const int descriptor = ::open(draftPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                original_ ? kPrivateFileMode : modeIfNew);
  if (descriptor < 0) throwErrno(path_);
  return {descriptor, path_};
}

// Only what differs is set: FAT and network shares give every file the same and refuse a change.
void FileReplacement::takeOverModeAndOwner() {
  const FileStatus draft = draft_.status();
  if ((draft.st_uid != original_->st_uid || draft.st_gid != original_->st_gid) &&
      ::fchown(draft_.descriptor(), original_->st_uid, original_->st_gid) != 0) {
    throwErrno(path_);
  }
  if (draft.st_mode != original_->st_mode &&
      ::fchmod(draft_.descriptor(), original_->st_mode & ALLPERMS) != 0) {
    throwErrno(path_);
  }
}

void FileReplacement::commit() {
  if (original_) takeOverModeAndOwner();
  draft_.sync();
  draft_.close();
  if (::rename(draftPath_.c_str(), target_.c_str()) != 0) throwErrno(path_);
  committed_ = true;
  // Receivers are switched off at the wall. The file is whole either way; this makes it the new.
  attempt([&] { File(joinPath(folderOf(target_), "."), O_RDONLY | O_DIRECTORY).sync(); });
}

void replaceFile(const std::string& path, std::string_view content, mode_t modeIfNew) {
  FileReplacement replacement(path, modeIfNew);
  replacement.write(content);
  replacement.commit();
}

void moveIntoPlace(const std::string& draft, const std::string& path) {
  File::openRegular(draft).sync();
  if (::rename(draft.c_str(), cString(path)) != 0) throwErrno(path);
}

void replaceOrOverwriteFile(const std::string& path, std::string_view content) {
  const auto status = statusOfWritable(path);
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
