#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zek::movies {

using Json = nlohmann::json;

// Parsed, a text can take fifty times its size. Even a long filmography is far below this.
constexpr std::size_t kLargestJson = std::size_t{2} << 20U;

// Throws for what is not JSON, and for nesting so deep that walking it could exhaust the stack.
Json parseJson(std::string_view text);

// A value as it is shown: a text as it is, a number in decimal, null as "None".
std::string textOf(const Json& value);

// The elements of an array. Throws for any other value.
inline const Json::array_t& elementsOf(const Json& value) {
  return value.get_ref<const Json::array_t&>();
}

}  // namespace zek::movies
