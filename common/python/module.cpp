#include "python/module.h"

#include <Python.h>

#include <array>
#include <stdexcept>
#include <string>

#include "python/error.h"
#include "python/interpreter.h"
#include "python/thread_exit.h"
#include "system/deployment.h"
#include "system/shutdown.h"

namespace zek::py {
namespace {

// A raw reference: a destructor would run after the interpreter is gone.
PyObject* current = nullptr;
void (*moduleBody)() = nullptr;

// As the interpreter ends, threading runs its exit calls, last registered first, and only then
// waits for the threads that are not daemons. The pools of concurrent.futures wait for theirs in
// such a call too, so ours comes after that module: a transfer on any thread stops before anything
// waits for it. It is registered as the first transfer starts, since the modules it needs cost
// more to import than the rest of ours; that may be on any thread, holding the lock or not.
void stopTransfersAtTheEnd() {
  const PyGILState_STATE state = parkingIfEnded([] { return PyGILState_Ensure(); });
  std::string failure;
  try {
    static bool registered = false;  // under the lock
    if (!registered) {
      import("concurrent.futures.thread");
      const Object atExit = importFrom("threading", "_register_atexit");
      // Refused once the interpreter ends: then the transfers end now.
      if (runsWithout("RuntimeError",
                      [&] { atExit(makeCallback("stop_transfers", sys::beginShutdown)); })) {
        registered = true;
      } else {
        sys::beginShutdown();
      }
    }
  } catch (const std::exception& error) {
    failure = error.what();  // nothing of Python may leave the lock
  }
  PyGILState_Release(state);
  if (!failure.empty()) {
    throw std::runtime_error("the end of transfers cannot be arranged: " + failure);
  }
}

int execute(PyObject* module) {
  Py_XSETREF(current, Py_NewRef(module));
  const bool loaded = runForPython([] {
    sys::loadDeployment();
    sys::arrangeShutdownBy(stopTransfersAtTheEnd);
    moduleBody();
  });
  return loaded ? 0 : -1;
}

}  // namespace

PyObject* moduleDefinition(const char* name, void (*body)()) {
  static std::array<PyModuleDef_Slot, 3> slots{{
      {Py_mod_exec, reinterpret_cast<void*>(execute)},
      {Py_mod_multiple_interpreters, Py_MOD_MULTIPLE_INTERPRETERS_NOT_SUPPORTED},
      {0, nullptr},
  }};
  static PyModuleDef definition{PyModuleDef_HEAD_INIT, name,    nullptr, 0,      nullptr,
                                slots.data(),          nullptr, nullptr, nullptr};
  moduleBody = body;
  return PyModuleDef_Init(&definition);
}

Object thisModule() { return Object::borrow(current); }
Object global(const char* name) { return thisModule().attr(name); }
void setGlobal(const char* name, const Object& value) { thisModule().setAttr(name, value); }

void bindGlobals(const std::string& module, std::initializer_list<const char*> names) {
  for (const char* name : names) setGlobal(name, importFrom(module, name));
}

void define(const Signature& signature, Body body) {
  setGlobal(signature.name.c_str(), makeFunction(signature, std::move(body)));
}

void defineEntry(const char* name, const std::vector<Parameter>& parameters, Body body) {
  setGlobal(name, makeFunctionLikeDef(thisModule().attr("__name__").str(),
                                      {name, parameters, OtherKeywords::ignored}, std::move(body)));
}

}  // namespace zek::py
