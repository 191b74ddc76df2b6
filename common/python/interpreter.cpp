#include "python/interpreter.h"

#include <Python.h>

#include "python/error.h"
#include "python/module.h"
#include "python/thread_exit.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/text.h"

namespace zek::py {
namespace {

// Asking for a name makes __import__ give the module itself, and load a submodule of that name.
Object importAskingFor(const std::string& module, const char* name) {
  const std::size_t level = std::min(module.find_first_not_of('.'), module.size());
  return builtin("__import__")(module.substr(level), thisModule().attr("__dict__"), Object(),
                               Object::tuple({name}), level);
}

}  // namespace

Object import(const std::string& module) { return importAskingFor(module, "__name__"); }

Object importFrom(const std::string& module, const char* name) {
  const Object source = importAskingFor(module, name);
  if (!source.hasAttr(name)) {
    raise("ImportError", "cannot import name " + sys::literal(name) + " from " +
                             sys::literal(source.attr("__name__").str()));
  }
  return source.attr(name);
}

Object builtin(const char* name) { return Object::steal(PyEval_GetFrameBuiltins()).item(name); }

void print(std::string_view line) {
  // In one piece, so that the lines of two threads cannot run into each other.
  sys::attempt([&] { builtin("print")(sys::validText(line) + '\n', "end"_a = ""); });
}

Object readText(const std::string& path, std::size_t largest) {
  const std::string bytes = unlocked([&] { return sys::readFile(path, largest); });
  return Object::bytes(sys::replaced(sys::replaced(bytes, "\r\n", "\n"), "\r", "\n"))
      .call("decode");
}

Unlock::Unlock() : state_(PyEval_SaveThread()) {}

Unlock::~Unlock() {
  parkingIfEnded([&] {
    PyEval_RestoreThread(state_);
    return true;
  });
}

}  // namespace zek::py
