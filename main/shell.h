#pragma once

#include <string>

#include "python/object.h"
#include "system/process.h"

namespace zek::files {

// Runs a command line to its end, with the interpreter unlocked. When it fails, that is reported
// on the console.
sys::ProcessResult runReported(const std::string& commandLine, std::size_t kept,
                               const sys::OutputSink& sink = {});

// Its output, or its first `kept` bytes; when it fails, its error output.
std::string runCommand(const std::string& commandLine, std::size_t kept = std::string::npos);

// The same as a Python text. Output that is not UTF-8 raises.
py::Object execute(const std::string& cmd);

}  // namespace zek::files
