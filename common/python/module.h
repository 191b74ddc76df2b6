// The module that this code is linked into. Each module has a copy of the bridge to itself.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "python/function.h"
#include "python/object.h"

// Defines the module's one exported symbol. `body` runs at import, when the module already knows
// its name, its file and its package; what it throws makes the import fail.
// NOLINTBEGIN(bugprone-macro-parentheses): it takes the return type for a product
#define ZEK_MODULE(name, body)                                         \
  extern "C" [[gnu::visibility("default")]] _object* PyInit_##name() { \
    return zek::py::moduleDefinition(#name, body);                     \
  }
// NOLINTEND(bugprone-macro-parentheses)

namespace zek::py {

_object* moduleDefinition(const char* name, void (*body)());

Object thisModule();

// Module globals. They are looked up at each use, as Python code would.
Object global(const char* name);
void setGlobal(const char* name, const Object& value);

// from module import names
void bindGlobals(const std::string& module, std::initializer_list<const char*> names);

// A module function that takes its values as they come.
void define(const Signature& signature, Body body);

// A module function with typed parameters: define("findres", findres, "str", "res").
template <class Result, class... Types, class... Names>
void define(const char* name, Result (*function)(Types...), const Names&... names) {
  static_assert(sizeof...(Types) == sizeof...(Names), "name each parameter");
  static_assert(kAreNames<Names...>, "a parameter's name is a text, never null");
  define({name, {Parameter(names)...}}, bodyOf(function));
}

// The same for a function that a plug-in loader is given. It ignores keywords that it does not
// know, and has a `__code__`, in which hosts look up the names of its parameters.
void defineEntry(const char* name, const std::vector<Parameter>& parameters, Body body);

template <class Result, class... Types, class... Names>
void defineEntry(const char* name, Result (*function)(Types...), const Names&... names) {
  static_assert(sizeof...(Types) == sizeof...(Names), "name each parameter");
  static_assert(kAreNames<Names...>, "a parameter's name is a text, never null");
  defineEntry(name, {Parameter(names)...}, bodyOf(function));
}

}  // namespace zek::py
