#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zek::sys {

using FileStatus = struct stat;

// An open file descriptor. Failures are thrown as OsError, naming the file.
class File {
 public:
  File(const std::string& path, int flags, mode_t mode = 0);

  // Takes over a descriptor. `name` is what errors call it.
  File(int descriptor, std::string name);

  File(File&& other) noexcept;
  File& operator=(File&&) = delete;
  ~File();

  // Opens a regular file for reading. Anything else is refused: a pipe could block for ever, and
  // a device may have no end.
  static File openRegular(const std::string& path);

  int descriptor() const { return descriptor_; }
  FileStatus status() const;

  // One read; 0 at the end of the file.
  std::size_t readSome(std::span<char> buffer);

  // The next `limit` bytes, or as many as are left.
  std::string read(std::size_t limit = std::string::npos);

  void write(std::string_view bytes);
  void seek(std::int64_t offset);
  void truncate(std::int64_t size);

  // Waits until the content is on the medium. Network and flash report a full disk only here.
  void sync();

  void close();

 private:
  int descriptor_;
  std::string name_;
};

// Refuses, as File::openRegular does, what is there but is no regular file, without opening it: a
// host that opens a FIFO on its event loop waits there, and the receiver with it, until something
// writes. What is not there is left to whoever opens it, who tells in its own way.
void refuseIrregular(const std::string& path);

// The whole of a regular file. One larger than `largest` is refused with EFBIG, also when it grows
// as it is read.
std::string readFile(const std::string& path, std::size_t largest = std::string::npos);

// Makes a file that must not exist yet. Leaves nothing behind on failure.
void createFile(const std::string& path, std::string_view content);

// A name in `folder` that nothing else is likely to have.
std::string temporaryPath(const std::string& folder);

// An empty file with a name of its own, removed with this object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& folder);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zek::sys
