/*
 * Wraps a file descriptor in an owning File and builds whole-file helpers on it. Most system calls
 * go through checked(), which retries after a signal and throws OsError with the file's name. A
 * descriptor of -1 means that the File owns nothing, after a move or close().
 */
#include "system/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

#include "system/errors.h"
#include "system/path.h"

namespace zek::sys {
namespace {

static_assert(sizeof(off_t) == 8, "recordings exceed 4 GiB: build with 64-bit file offsets");

// Repeats a system call that a signal interrupted, and throws when it fails.
template <class Call>
auto checked(const std::string& name, Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0) return result;
    if (errno != EINTR) throwErrno(name);
  }
}

// What an open for reading of a file to show or play says of anything else.
void requireRegular(mode_t kind, const std::string& path) {
  if (!S_ISREG(kind)) throw OsError(S_ISDIR(kind) ? EISDIR : EINVAL, {path});
}

}  // namespace

File::File(const std::string& path, int flags, mode_t mode)
    : File(checked(path, [&] { return ::open(cString(path), flags | O_CLOEXEC, mode); }), path) {}

File::File(int descriptor, std::string name) : descriptor_(descriptor), name_(std::move(name)) {}

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), name_(std::move(other.name_)) {}

File::~File() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

File File::openRegular(const std::string& path) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The kind is then read from the descriptor, so the
  // file checked is the file read.
  File file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  requireRegular(file.status().st_mode, path);
  return file;
}

void refuseIrregular(const std::string& path) {
  FileStatus status{};
  if (::stat(cString(path), &status) == 0) requireRegular(status.st_mode, path);
}

FileStatus File::status() const {
  FileStatus result{};
  checked(name_, [&] { return ::fstat(descriptor_, &result); });
  return result;
}

std::size_t File::readSome(std::span<char> buffer) {
  return checked(name_, [&] { return ::read(descriptor_, buffer.data(), buffer.size()); });
}

std::string File::read(std::size_t limit) {
  constexpr std::size_t kChunk = 65536;
  std::string bytes;
  // In one piece where the size is known: growing step by step would copy it several times.
  if (limit == std::string::npos) {
    // The spare chunk leaves room for the last read, which finds the end: a file of 100000 bytes
    // reserves 165536.
    bytes.reserve(std::min<std::uint64_t>(status().st_size + kChunk, bytes.max_size()));
  }
  while (bytes.size() < limit) {
    const std::size_t filled = bytes.size();
    // Grows by a chunk, then shrinks to what the read gave; no gain means the end of the file. A
    // limit of 70000 asks for 65536 bytes, then 4464.
    bytes.resize(filled + std::min(kChunk, limit - filled));
    bytes.resize(filled + readSome(std::span(bytes).subspan(filled)));
    if (bytes.size() == filled) break;
  }
  return bytes;
}

void File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto written =
        checked(name_, [&] { return ::write(descriptor_, bytes.data(), bytes.size()); });
    // Without this, a write that takes nothing would repeat for ever.
    if (written == 0) throw OsError(EIO, {name_});
    bytes.remove_prefix(written);
  }
}

void File::seek(std::int64_t offset) {
  checked(name_, [&] { return ::lseek(descriptor_, offset, SEEK_SET); });
}

void File::truncate(std::int64_t size) {
  checked(name_, [&] { return ::ftruncate(descriptor_, size); });
}

void File::sync() {
  checked(name_, [&] {
    const int result = ::fsync(descriptor_);
    // Some file systems cannot sync at all; that counts as done, while real write errors still
    // throw.
    const bool unsupported = result < 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP);
    return unsupported ? 0 : result;
  });
}

void File::close() {
  // The descriptor is forgotten before the result is known, so the destructor cannot close it
  // twice. No retry after EINTR: Linux has freed the number by then, and another thread may
  // already have it.
  if (::close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) throwErrno(name_);
}

std::string readFile(const std::string& path, std::size_t largest) {
  File file = File::openRegular(path);
  if (largest == std::string::npos) return file.read();
  if (static_cast<std::uint64_t>(file.status().st_size) > largest) throw OsError(EFBIG, {path});
  // One byte more than allowed reveals growth since the size check: with `largest` 10, a file now
  // of 12 bytes gives 11 and is refused.
  std::string content = file.read(largest + 1);
  if (content.size() > largest) throw OsError(EFBIG, {path});
  return content;
}

void createFile(const std::string& path, std::string_view content) {
  // Opened outside the try: if the name is taken, O_EXCL fails here and the existing file is not
  // unlinked.
  File file(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  try {
    file.write(content);
    file.sync();
    // Closed explicitly, because the destructor would swallow an error.
    file.close();
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

std::string temporaryPath(const std::string& folder) {
  std::random_device random;
  return joinPath(folder, ".zek-" + std::to_string(random()) + std::to_string(random()));
}

TemporaryFile::TemporaryFile(const std::string& folder) : path_(temporaryPath(folder)) {
  createFile(path_, "");
}

// The result is ignored, so the file may already have been renamed or removed.
TemporaryFile::~TemporaryFile() { ::unlink(path_.c_str()); }

}  // namespace zek::sys
