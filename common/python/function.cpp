#include "python/function.h"

#include <Python.h>

#include <algorithm>

#include "python/error.h"
#include "python/handle.h"
#include "python/interpreter.h"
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
  if (positional.size() > parameters.size() && !signature.collectsOtherValues) {
    refuse(signature, "takes at most " + std::to_string(parameters.size()) + " arguments (" +
                          std::to_string(positional.size()) + " given)");
  }
  const std::size_t ownValues = std::min(positional.size(), parameters.size());
  std::vector<PyObject*> given(parameters.size());
  std::ranges::copy(positional.first(ownValues), given.begin());

  const Object otherKeywords = Object::dict();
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
    } else if (signature.otherKeywords == OtherKeywords::collected) {
      otherKeywords.setItem(name, Object::borrow(*keywordValue));
    }
    ++keywordValue;
  }

  std::vector<Object> values;
  values.reserve(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::optional<Object>& fallback = parameters[i].fallback;
    if (given[i] != nullptr) {
      values.push_back(Object::borrow(given[i]));
    } else if (fallback) {
      values.push_back(*fallback);
    } else {
      refuse(signature, "missing required argument " + sys::literal(parameters[i].name));
    }
  }
  if (signature.collectsOtherValues) {
    const Object others = Object::list({});
    for (PyObject* value : positional.subspan(ownValues)) others.append(Object::borrow(value));
    values.push_back(builtin("tuple")(others));
  }
  if (signature.otherKeywords == OtherKeywords::collected) values.push_back(otherKeywords);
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

Object makeFunctionLikeDef(const std::string& module, Signature signature, Body body,
                           std::initializer_list<Object> hidden) {
  const Object names = Object::list({});
  const Object defaults = Object::list({});
  for (const Parameter& parameter : signature.parameters) {
    names.append(parameter.name);
    if (parameter.fallback) defaults.append(*parameter.fallback);
  }
  int flags = CO_OPTIMIZED | CO_NEWLOCALS;
  if (signature.collectsOtherValues) {
    names.append("args");
    flags |= CO_VARARGS;
  }
  if (signature.otherKeywords != OtherKeywords::refused) {
    names.append("kwargs");
    flags |= CO_VARKEYWORDS;
  }
  const std::string name = signature.name;
  const Object empty =
      Object::steal(reinterpret_cast<PyObject*>(PyCode_NewEmpty("", name.c_str(), 0)));
  const Object code = empty.call(
      "replace", "co_varnames"_a = builtin("tuple")(names), "co_nlocals"_a = names.size(),
      "co_argcount"_a = signature.parameters.size(), "co_flags"_a = flags);

  // The hidden values are parameters of the function within, without a name to be given by.
  signature.parameters.insert(signature.parameters.begin(), hidden.size(), Parameter(""));
  std::vector<Argument> partial{makeFunction(std::move(signature), std::move(body))};
  partial.insert(partial.end(), hidden.begin(), hidden.end());
  // A built-in function takes no attributes; a partial does.
  Object function = importFrom("functools", "partial").apply(partial);
  function.setAttr("__name__", name);
  function.setAttr("__qualname__", name);
  function.setAttr("__module__", module);
  function.setAttr("__code__", code);
  const Object defaultValues = defaults.size() != 0 ? builtin("tuple")(defaults) : Object();
  function.setAttr("__defaults__", defaultValues);
  function.setAttr("__kwdefaults__", Object());
  // inspect takes a partial for its function, unless it is told the signature. A function with
  // the same code has it. The host has loaded inspect already.
  const Object face =
      importFrom("types", "FunctionType")(code, Object::dict(), name, defaultValues);
  function.setAttr("__signature__", importFrom("inspect", "signature")(face));
  return function;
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
