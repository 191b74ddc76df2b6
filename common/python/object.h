// Python values as C++ values. Only this folder includes <Python.h>. Unless said otherwise,
// everything here needs the interpreter lock and throws py::Error when Python raises.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct _object;  // NOLINT(bugprone-reserved-identifier): the interpreter's own name for PyObject

namespace zek::py {

class Object;
struct Argument;

// Something that stands for a Python object: a typed handle, an attribute, an item.
template <class T>
concept Wrapper = requires(const T& wrapper) {
  { wrapper.object() } -> std::convertible_to<const Object&>;
};

// An owning reference. C++ values convert to it implicitly, and back with as<T>().
//
// Texts cross as UTF-8 with surrogate escapes, so that a file name keeps its bytes both ways.
class Object {
 public:
  Object();  // None
  template <std::integral Integer>
  Object(Integer value) : Object(fromIntegral(value)) {}
  Object(double value);
  Object(std::string_view text);
  Object(const char* text) : Object(std::string_view(text)) {}
  Object(const std::string& text) : Object(std::string_view(text)) {}
  template <class T>
  Object(const std::optional<T>& value) : Object(value ? Object(*value) : Object()) {}
  template <class First, class Second>
  Object(const std::pair<First, Second>& pair) : Object(tuple({pair.first, pair.second})) {}
  template <class T>
  Object(const std::vector<T>& values) : Object(list({})) {
    for (const T& value : values) append(value);
  }
  template <Wrapper T>
  Object(const T& wrapper) : Object(wrapper.object()) {}

  Object(const Object& other);
  Object(Object&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  Object& operator=(Object other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~Object();

  static Object tuple(std::initializer_list<Object> items);
  static Object list(std::initializer_list<Object> items);
  static Object dict();
  static Object bytes(std::string_view content);

  // Takes over the result of a call of the C interface; a null result is the pending error.
  static Object steal(_object* pointer);
  static Object borrow(_object* pointer);
  _object* pointer() const { return pointer_; }
  _object* release() { return std::exchange(pointer_, nullptr); }

  Object attr(const char* name) const;
  bool hasAttr(const char* name) const;
  void setAttr(const char* name, const Object& value) const;
  void deleteAttr(const char* name) const;

  Object item(const Object& key) const;
  void setItem(const Object& key, const Object& value) const;
  void deleteItem(const Object& key) const;
  void append(const Object& value) const;
  bool contains(const Object& value) const;
  std::size_t size() const;
  void forEach(const std::function<void(const Object&)>& visit) const;

  // Arguments are values, then keywords: open(path, "encoding"_a = "utf-8").
  template <class... Arguments>
  Object operator()(const Arguments&... arguments) const;
  template <class... Arguments>
  Object call(const char* method, const Arguments&... arguments) const {
    return attr(method)(arguments...);
  }
  Object apply(std::span<const Argument> arguments) const;
  // f(*values, **keywords), given a tuple and a dict.
  Object applyUnpacked(const Object& values, const Object& keywords) const;

  bool is(const Object& other) const { return pointer_ == other.pointer_; }
  bool isNone() const { return is(Object()); }
  bool isText() const;
  bool isInstanceOf(const Object& type) const;
  bool equals(const Object& other) const;
  bool isTrue() const;

  // The text form of any value, as str() gives it.
  std::string str() const;

  // The content of a bytes object, valid while the object lives.
  std::string_view bytesView() const;

  // A bool is the value's truth; an optional is empty for None; all else must have the type.
  template <class T>
  T as() const;

 private:
  struct Owned {};
  Object(Owned /*tag*/, _object* pointer) : pointer_(pointer) {}
  template <std::integral Integer>
  static Object fromIntegral(Integer value) {
    if constexpr (std::same_as<Integer, bool>) {
      return boolean(value);
    } else if constexpr (std::is_unsigned_v<Integer>) {
      return unsignedInteger(value);  // through long long, SIZE_MAX would arrive as -1
    } else {
      return integer(value);
    }
  }
  static Object boolean(bool value);
  static Object integer(long long value);
  static Object unsignedInteger(unsigned long long value);
  int toInt() const;
  double toDouble() const;
  std::string toText() const;

  _object* pointer_;
};

// One argument of a call, by position or by keyword.
struct Argument {
  template <std::convertible_to<Object> T>
  Argument(const T& positional) : value(positional) {}  // NOLINT(modernize-pass-by-value)
  Argument(const char* name, Object given) : keyword(name), value(std::move(given)) {}

  const char* keyword = nullptr;
  Object value;
};

// An argument with its keyword, as "name"_a = value makes it. Only such an argument also names a
// parameter, with its default, of a function that we define.
struct KeywordArgument : Argument {
  KeywordArgument(const char* name, Object given) : Argument(name, std::move(given)) {}
};

struct Keyword {
  // NOLINTNEXTLINE(misc-unconventional-assign-operator): reads as Python's name=value
  KeywordArgument operator=(Object value) const { return {name, std::move(value)}; }
  const char* name;
};

template <class... Arguments>
Object Object::operator()(const Arguments&... arguments) const {
  const std::initializer_list<Argument> all{Argument(arguments)...};
  return apply(all);
}

template <class T>
T Object::as() const {
  if constexpr (std::same_as<T, bool>) {
    return isTrue();
  } else if constexpr (std::same_as<T, int>) {
    return toInt();
  } else if constexpr (std::same_as<T, double>) {
    return toDouble();
  } else if constexpr (std::same_as<T, std::string>) {
    return toText();
  } else if constexpr (std::same_as<T, Object> || Wrapper<T>) {
    return T(*this);
  } else if constexpr (std::same_as<T, std::optional<typename T::value_type>>) {
    return isNone() ? T() : T(as<typename T::value_type>());
  } else {
    T values;
    forEach([&](const Object& each) { values.push_back(each.as<typename T::value_type>()); });
    return values;
  }
}

}  // namespace zek::py

namespace zek {
constexpr py::Keyword operator""_a(const char* name, std::size_t /*size*/) { return {name}; }
}  // namespace zek
