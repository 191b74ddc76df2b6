#pragma once

#include <string>

#include "python/object.h"

namespace zek::files {

// Runs a command line to its end and gives its output, or its first `kept` bytes. When it fails,
// that is reported on the console and the result is its error output.
std::string runCommand(const std::string& commandLine, std::size_t kept = std::string::npos);

// The same as a Python text. Output that is not UTF-8 raises.
py::Object execute(const std::string& cmd);

}  // namespace zek::files
