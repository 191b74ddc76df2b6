#include "python/function.h"

#include <Python.h>

#include <algorithm>

#include "python/error.h"
#include "python/handle.h"
#include "system/text.h"

namespace zek::py {
namespace {

struct Function {
  Signature signature;
  Body body;
  PyMethodDef definition{};
};

[[noreturn]] void refuse(const Signature& signature, const std::string& reason) {
  raise("TypeError", signature.name + "() " + reason);
}

// The arguments come as the vectorcall protocol has them: the positional ones, then the values
// that belong to `keywords`.
std::vector<Object> bind(const Signature& signature, std::span<PyObject* const> positional,
                         PyObject* keywords) {
  const std::vector<Parameter>& parameters = signature.parameters;
  if (positional.size() > parameters.size()) {
    refuse(signature, "takes at most " + std::to_string(parameters.size()) + " arguments (" +
                          std::to_string(positional.size()) + " given)");
  }
  std::vector<PyObject*> given(parameters.size());
  std::ranges::copy(positional, given.begin());

  PyObject* const* keywordValue = positional.data() + positional.size();
  const auto names = keywords != nullptr ? Object::borrow(keywords).as<std::vector<std::string>>()
                                         : std::vector<std::string>();
  for (const std::string& name : names) {
    const auto found = std::ranges::find(parameters, name, &Parameter::name);
    if (found != parameters.end()) {
      if (std::exchange(given[found - parameters.begin()], *keywordValue) != nullptr) {
        refuse(signature, "got multiple values for argument " + sys::literal(name));
      }
    } else if (signature.otherKeywords == OtherKeywords::refused) {
      refuse(signature, "got an unexpected keyword argument " + sys::literal(name));
    }
    ++keywordValue;
  }

  std::vector<Object> values;
  values.reserve(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (given[i] == nullptr && !parameters[i].fallback) {
      refuse(signature, "missing required argument " + sys::literal(parameters[i].name));
    }
    values.push_back(given[i] != nullptr ? Object::borrow(given[i]) : *parameters[i].fallback);
  }
  return values;
}

PyObject* dispatch(PyObject* capsule, PyObject* const* arguments, Py_ssize_t count,
                   PyObject* keywords) {
  PyObject* result = nullptr;
  runForPython([&] {
    // The reference keeps the function alive, should it drop the last other one while it runs.
    const Boxed<Function> boxed(Object::borrow(capsule));
    const Function& function = boxed.value();
    const auto values = bind(function.signature, {arguments, arguments + count}, keywords);
    result = function.body(values).release();
  });
  return result;
}

}  // namespace

Object makeFunction(Signature signature, Body body) {
  const auto boxed = Boxed<Function>::make(Function{std::move(signature), std::move(body)});
  Function& function = boxed.value();
  function.definition = {function.signature.name.c_str(), _PyCFunction_CAST(dispatch),
                         METH_FASTCALL | METH_KEYWORDS, nullptr};
  return Object::steal(PyCFunction_New(&function.definition, boxed.object().pointer()));
}

Object makeCallback(std::string name, std::function<void()> step) {
  return makeFunction({std::move(name), {}}, [step = std::move(step)](Values none) {
    return callConverting<>(step, none);
  });
}

Object asMethod(const Object& function) {
  return Object::steal(PyInstanceMethod_New(function.pointer()));
}

}  // namespace zek::py
