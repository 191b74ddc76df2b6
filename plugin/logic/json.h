#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zek::movies {

using Json = nlohmann::json;

// Parsed, a text can take fifty times its size, so answers read whole are kept short.
constexpr std::size_t kLargestJson = std::size_t{2} << 20U;

// Answers that only fieldOfEach reads, such as a long filmography, cost little more than their
// text.
constexpr std::size_t kLargestListAnswer = std::size_t{16} << 20U;

// Throws for what is not JSON, and for nesting so deep that walking it could exhaust the stack.
// A whole number too long for 64 bits keeps its digits (see isLongWholeNumber).
Json parseJson(std::string_view text);

// A value as it is shown: a text as it is, a number in decimal, null as "None".
std::string textOf(const Json& value);

// Whether the value counts as true where the answers are tested in Python's way: null, false,
// zero and the empty text, array and object do not.
bool isTrue(const Json& value);

// Such a number is held as its digits, in a binary value of a subtype of its own: JSON text gives
// no binary values otherwise.
bool isLongWholeNumber(const Json& value);

// The elements of an array. Throws for any other value.
inline const Json::array_t& elementsOf(const Json& value) {
  return value.get_ref<const Json::array_t&>();
}

}  // namespace zek::movies
