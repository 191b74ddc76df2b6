#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "system/errors.h"
#include "system/file.h"

namespace zek::sys {

struct CloseStream {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// An open file in the form that the codecs take. Whoever writes to it must flush it.
using Stream = std::unique_ptr<std::FILE, CloseStream>;

inline Stream streamOf(const File& file, const char* mode) {
  const int copy = ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
  Stream stream(copy >= 0 ? ::fdopen(copy, mode) : nullptr);
  if (stream) return stream;
  const int error = errno;
  if (copy >= 0) ::close(copy);
  throw OsError(error);
}

}  // namespace zek::sys
