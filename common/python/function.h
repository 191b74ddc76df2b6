// C++ functions that Python can call, with keywords and defaults as a `def` has them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "python/object.h"

namespace zek::py {

// "name" is a required parameter, "name"_a = value one with a default. The default is one object,
// which all calls share. A value without a name names no parameter, and is not taken for one.
struct Parameter {
  Parameter(const char* required) : name(required) {}
  Parameter(std::nullptr_t) = delete;
  Parameter(const KeywordArgument& optional) : name(optional.keyword), fallback(optional.value) {}
  Parameter(std::string optional, Object value)
      : name(std::move(optional)), fallback(std::move(value)) {}

  std::string name;
  std::optional<Object> fallback;
};

// Whether these can name parameters. A null pointer converts to a `const char*`, which no text
// can be made of.
template <class... Names>
constexpr bool kAreNames = std::conjunction_v<std::negation<std::is_null_pointer<Names>>...>;

// What becomes of the keywords that name no parameter: collected, they come as a dict, the way
// **kwargs takes them.
enum class OtherKeywords { refused, ignored, collected };

struct Signature {
  std::string name;
  std::vector<Parameter> parameters;
  OtherKeywords otherKeywords = OtherKeywords::refused;
  bool collectsOtherValues = false;  // positional values beyond the parameters, as *args takes them
};

// One value for each parameter, in their order; then the tuple of the other values and the dict
// of the other keywords, where the signature collects them.
using Values = std::span<const Object>;
using Body = std::function<Object(Values)>;

Object makeFunction(Signature signature, Body body);

// The same, for code that inspects it (`inspect.signature`, `__code__.co_varnames`): it shows the
// face of a `def` with these parameters. The `hidden` values go first to the body, unseen by the
// callers; a hidden value that refers back to the function makes a cycle that the collector sees.
Object makeFunctionLikeDef(const std::string& module, Signature signature, Body body,
                           std::initializer_list<Object> hidden = {});

// A function without parameters, for a thread or a timer.
Object makeCallback(std::string name, std::function<void()> step);

// Makes a function bind to the instance when it is an attribute of a class.
Object asMethod(const Object& function);

// Calls a C++ function with the values converted to its parameter types.
template <class... Types, class Function>
Object callConverting(const Function& function, Values values) {
  const auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return function(values[I].template as<std::remove_cvref_t<Types>>()...);
  };
  if constexpr (std::is_void_v<decltype(call(std::index_sequence_for<Types...>()))>) {
    call(std::index_sequence_for<Types...>());
    return {};
  } else {
    return call(std::index_sequence_for<Types...>());
  }
}

template <class Result, class... Types>
Body bodyOf(Result (*function)(Types...)) {
  return [function](Values values) { return callConverting<Types...>(function, values); };
}

}  // namespace zek::py
