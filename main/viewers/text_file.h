// A text file as the editor holds it: a Python list of lines, each ending with "\n".
#pragma once

#include <string>

#include "python/object.h"

namespace zek::files {

// Appends the file's lines to the empty list. The file is taken as UTF-8 if it is valid as such,
// else in the encoding that the detector names. When reading stops part-way it throws, and the
// list holds the lines before that point.
void readLines(const std::string& path, const py::Object& lines);

// Saves the lines as UTF-8. On failure it throws, and the file is as it was.
void writeLines(const std::string& path, const py::Object& lines);

// Copies the file to its name with ".bak" appended.
void backUp(const std::string& path);

}  // namespace zek::files
