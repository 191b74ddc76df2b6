#include "python/error.h"

#include <Python.h>

#include <new>
#include <system_error>

#include "python/interpreter.h"
#include "system/errors.h"
#include "system/text.h"

namespace zek::py {
namespace {

// Calls only the C interface: it must not fail in its turn.
std::string textOf(PyObject* exception) {
  PyObject* text = PyObject_Str(exception);
  PyObject* bytes = text != nullptr ? PyUnicode_AsEncodedString(text, "utf-8", "replace") : nullptr;
  Py_XDECREF(text);
  if (bytes != nullptr) return std::string(Object::steal(bytes).bytesView());
  PyErr_Clear();
  return Py_TYPE(exception)->tp_name;
}

Object toOsError(const sys::OsError& error) {
  const auto path = [&](std::size_t i) {
    return i < error.paths().size() ? Object(error.paths()[i]) : Object();
  };
  const Object type = builtin("OSError");
  const std::string reason = std::generic_category().message(error.number());
  if (error.paths().empty()) return type(error.number(), reason);
  return type(error.number(), reason, path(0), Object(), path(1));
}

void setPending(const Object& exception) { PyErr_SetRaisedException(Object(exception).release()); }

void setPending(PyObject* type, const std::exception& error) {
  PyErr_SetString(type, sys::validText(error.what()).c_str());
}

}  // namespace

Error Error::takePending() {
  if (PyErr_Occurred() == nullptr) PyErr_SetString(PyExc_SystemError, "failure without an error");
  Object exception = Object::steal(PyErr_GetRaisedException());
  const std::string text = textOf(exception.pointer());
  return {text, std::move(exception)};
}

bool Error::is(const char* className) const { return exception_.isInstanceOf(builtin(className)); }

void raise(const char* className, const std::string& message) {
  setPending(builtin(className)(message));
  throw Error::takePending();
}

bool runForPython(const std::function<void()>& step) {
  try {
    try {
      step();
      return true;
    } catch (const sys::OsError& error) {
      setPending(toOsError(error));  // what this throws is handled below
    }
  } catch (const Error& error) {
    setPending(error.exception());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::invalid_argument& error) {
    setPending(PyExc_ValueError, error);
  } catch (const std::out_of_range& error) {
    setPending(PyExc_IndexError, error);
  } catch (const std::exception& error) {
    setPending(PyExc_RuntimeError, error);
  }
  return false;
}

}  // namespace zek::py
