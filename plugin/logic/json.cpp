#include "plugin/logic/json.h"

#include <stdexcept>

namespace zek::movies {
namespace {

constexpr int kDeepestNesting = 100;

// Before parsing, since every level would cost memory: a megabyte of "[" is a million arrays.
bool isNestedTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char mark = text[i];
    if (mark == '"') inString = !inString;
    if (inString) {
      if (mark == '\\') ++i;
    } else if (mark == '[' || mark == '{') {
      if (++depth > kDeepestNesting) return true;
    } else if (mark == ']' || mark == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Json parseJson(std::string_view text) {
  if (isNestedTooDeep(text)) throw std::runtime_error("the JSON text is nested too deep");
  return Json::parse(text);
}

std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "None";
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return value.dump();
}

}  // namespace zek::movies
