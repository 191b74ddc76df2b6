// The values of JSON texts as the rest of the module takes them, and what both readers share.
#include "plugin/logic/json.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "plugin/logic/json_reading.h"

namespace zek::movies {
namespace {

constexpr int kDeepestNesting = 100;
constexpr std::uint8_t kWholeNumberSubtype = 'W';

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

std::string digitsOf(const Json& value) {
  const auto& digits = value.get_binary();
  return {digits.begin(), digits.end()};
}

void writeJson(const Json& value, std::string& text) {
  bool first = true;
  const auto separate = [&] {
    if (!std::exchange(first, false)) text += ',';
  };
  if (value.is_array()) {
    text += '[';
    for (const Json& element : value) {
      separate();
      writeJson(element, text);
    }
    text += ']';
  } else if (value.is_object()) {
    text += '{';
    for (const auto& [key, member] : value.items()) {
      separate();
      text += Json(key).dump() + ':';
      writeJson(member, text);
    }
    text += '}';
  } else {
    text += isLongWholeNumber(value) ? digitsOf(value) : value.dump();
  }
}

}  // namespace

void requireShallow(std::string_view text) {
  if (isNestedTooDeep(text)) throw std::runtime_error("the JSON text is nested too deep");
}

Json numberOf(double value, const std::string& text) {
  const bool whole = std::ranges::all_of(text, [](char each) {
    return each == '-' || std::isdigit(static_cast<unsigned char>(each)) != 0;
  });
  if (!whole) return value;
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()),
                      kWholeNumberSubtype);
}

std::string jsonTextOf(const Json& value) {
  std::string text;
  writeJson(value, text);
  return text;
}

std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "None";
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return jsonTextOf(value);
}

bool isTrue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return false;
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
      return value.get<Json::number_integer_t>() != 0;
    case Json::value_t::number_unsigned:
      return value.get<Json::number_unsigned_t>() != 0;
    case Json::value_t::number_float:
      return value.get<double>() != 0.0;
    case Json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !value.empty();
    default:
      return true;  // a long whole number is never 0
  }
}

bool isLongWholeNumber(const Json& value) {
  return value.is_binary() && value.get_binary().has_subtype() &&
         value.get_binary().subtype() == kWholeNumberSubtype;
}

}  // namespace zek::movies
