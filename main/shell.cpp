/*
 * Runs shell commands for the screens, and gives back their output or, on failure, their errors.
 */
#include "main/shell.h"

#include <utility>

#include "python/interpreter.h"

namespace zek::files {

sys::ProcessResult runReported(const std::string& commandLine, std::size_t kept,
                               const sys::OutputSink& sink) {
  // The sink runs in here too, without the interpreter, so it must not touch Python objects.
  sys::ProcessResult result = py::unlocked([&] { return sys::runShell(commandLine, kept, sink); });
  if (!result.succeeded) {
    py::print("Error: failed to execute command: " + commandLine);
    // The repr of bytes can be printed even when the errors are not UTF-8.
    py::print(py::builtin("repr")(py::Object::bytes(result.errors)).str());
  }
  return result;
}

std::string runCommand(const std::string& commandLine, std::size_t kept) {
  sys::ProcessResult result = runReported(commandLine, kept);
  return std::move(result.succeeded ? result.output : result.errors);
}

py::Object execute(const std::string& cmd) {
  // A failed command's error output is decoded as well, so it can raise too.
  return py::Object::bytes(runCommand(cmd)).call("decode");
}

}  // namespace zek::files
