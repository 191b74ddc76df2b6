#include "main/shell.h"

#include "python/interpreter.h"
#include "system/process.h"

namespace zek::files {

std::string runCommand(const std::string& commandLine, std::size_t kept) {
  const sys::ProcessResult result = py::unlocked([&] { return sys::runShell(commandLine, kept); });
  if (result.succeeded) return result.output;
  py::print("Error: failed to execute command: " + commandLine);
  py::print(py::builtin("repr")(py::Object::bytes(result.errors)).str());
  return result.errors;
}

py::Object execute(const std::string& cmd) {
  return py::Object::bytes(runCommand(cmd)).call("decode");
}

}  // namespace zek::files
