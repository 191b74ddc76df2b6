#pragma once

#include <string>
#include <utility>
#include <vector>

#include "python/function.h"
#include "python/interpreter.h"
#include "python/module.h"

namespace zek::py {

// Makes a class as a class statement would, and binds it as a module global.
void defineClass(const char* name, const Object& base, const Object& members);

// Collects the members of a Python class whose methods are the member functions of `View`. The
// bases of our classes exist only in the running host, so they are made at import.
template <class View>
class Class {
 public:
  Class(const char* name, Object base, Object attributes = Object::dict())
      : name_(name), base_(std::move(base)), members_(std::move(attributes)) {}

  // def("newRefresh", &ZEKmain::newRefresh, "seconds"_a = 0.5)
  template <class Result, class Owner, class... Types, class... Names>
  Class& def(const char* name, Result (Owner::*member)(Types...), const Names&... names) {
    static_assert(sizeof...(Types) == sizeof...(Names), "name each parameter");
    static_assert(kAreNames<Names...>, "a parameter's name is a text, never null");
    return def(name, {Parameter(names)...}, [member](Values values) {
      View view(values.front());
      const auto call = [&](auto&&... arguments) { return (view.*member)(arguments...); };
      return callConverting<Types...>(call, values.subspan(1));
    });
  }

  // A method that has no use for its object.
  template <class Result, class... Types, class... Names>
  Class& def(const char* name, Result (*function)(Types...), const Names&... names) {
    static_assert(sizeof...(Types) == sizeof...(Names), "name each parameter");
    static_assert(kAreNames<Names...>, "a parameter's name is a text, never null");
    return def(name, {Parameter(names)...}, [function](Values values) {
      return callConverting<Types...>(function, values.subspan(1));
    });
  }

  // A method that takes its values as they come, the object first.
  Class& def(const char* name, std::vector<Parameter> parameters, Body body) {
    parameters.emplace(parameters.begin(), "self");
    members_.setItem(name, asMethod(makeFunction({name, std::move(parameters)}, std::move(body))));
    return *this;
  }

  void define() const { defineClass(name_, base_, members_); }

 private:
  const char* name_;
  Object base_;
  Object members_;
};

}  // namespace zek::py
