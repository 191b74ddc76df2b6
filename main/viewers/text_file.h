// A text file as the editor holds it: a Python list of lines, each ending with "\n".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "python/object.h"

namespace zek::files {

// What tells that another program has changed a file. None stands for a file that is not there;
// a file that cannot be looked at for another reason throws, so that no change goes unseen.
struct Stamp {
  std::int64_t size;
  std::int64_t modifiedNanoseconds;
  bool operator==(const Stamp&) const = default;
};
using Seen = std::optional<Stamp>;

Seen stampOf(const std::string& path);

// Appends the file's lines to the empty list, and sets `seen` to the file as it opened it. The
// file is taken as UTF-8 if it is valid as such, else in the encoding that the detector names.
// When reading stops part-way it throws, and the list holds the lines before that point.
void readLines(const std::string& path, const py::Object& lines, Seen& seen);

// Saves the lines as UTF-8, and gives the file as it is then. On failure it throws, and the file
// is as it was.
Seen writeLines(const std::string& path, const py::Object& lines);

// Whether opening the file may raise the editor's peak of memory by more than `largest` bytes. It
// reads no more than it needs to tell. A file that cannot be read costs nothing: the editor shows
// it empty.
bool costsMoreThan(const std::string& path, std::uint64_t largest);

// Copies the file to its name with ".bak" appended.
void backUp(const std::string& path);

}  // namespace zek::files
