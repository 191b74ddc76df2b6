#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zek::movies {

// Members in the answer's order, as the interpreter keeps them.
using Json = nlohmann::ordered_json;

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

// Texts stored end to end: a long list of short ones costs little more than their characters.
class TextList {
 public:
  void push_back(std::string_view text) {
    joined_ += text;
    ends_.push_back(joined_.size());
  }
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(joined_).substr(start, ends_[index] - start);
  }

 private:
  std::string joined_;
  std::vector<std::size_t> ends_;
};

struct FieldTexts {
  TextList texts;
  bool complete = true;  // false when an element without the field ended the list
};

// The text forms of one field of each element of the array `array` of the answer's object, up to
// the first element without it. Taken while parsing, so that no tree of a long answer is built:
// a field that holds an array or an object is given as compact JSON, in the answer's order.
// Throws for what is not JSON, and when there is no such array.
FieldTexts fieldOfEach(std::string_view answer, const std::string& array, const std::string& field);

}  // namespace zek::movies
