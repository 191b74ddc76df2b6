#include "plugin/logic/json.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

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

void requireShallow(std::string_view text) {
  if (isNestedTooDeep(text)) throw std::runtime_error("the JSON text is nested too deep");
}

// The parser gives a whole number beyond 64 bits as a double, with the text that it read.
Json numberOf(double value, const std::string& text) {
  const bool whole = std::ranges::all_of(text, [](char each) {
    return each == '-' || std::isdigit(static_cast<unsigned char>(each)) != 0;
  });
  if (!whole) return value;
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()),
                      kWholeNumberSubtype);
}

std::string digitsOf(const Json& value) {
  const auto& digits = value.get_binary();
  return {digits.begin(), digits.end()};
}

// Compact, as dump() writes it, but with the long whole numbers as numbers.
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

std::string jsonTextOf(const Json& value) {
  std::string text;
  writeJson(value, text);
  return text;
}

// Builds the tree as the library's own reader does, except for the long whole numbers.
class TreeReader final : public nlohmann::json_sax<Json> {
 public:
  explicit TreeReader(Json& root) : root_(root) {}

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t& text) override {
    return add(numberOf(value, text));
  }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(std::move(value)); }
  bool start_object(std::size_t /*size*/) override { return open(Json::object()); }
  bool start_array(std::size_t /*size*/) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    member_ = &memberNamed(std::move(name));
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& error) override {
    throw std::runtime_error(error.what());
  }

 private:
  // Where the value went. Only the open containers are pointed to, and a container takes new
  // values only while it is the innermost one open, so none of them moves meanwhile.
  Json* place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back().value;
    if (!container.is_array()) return &(*member_ = std::move(value));
    container.push_back(std::move(value));
    return &container.back();
  }
  bool add(Json value) {
    place(std::move(value));
    return true;
  }
  bool open(Json container) {
    open_.push_back({place(std::move(container)), {}});
    return true;
  }

  // A repeated name keeps its first place and takes the last value, as in Python. The names of a
  // long object are looked up in an index, where a search through its members would make the
  // object cost the square of its length.
  Json& memberNamed(std::string name) {
    constexpr std::size_t kSearchedMembers = 16;
    Open& open = open_.back();
    auto& members = open.value->get_ref<Json::object_t&>();
    if (members.size() < kSearchedMembers) return members[name];
    if (open.places.empty()) {
      for (auto member = members.begin(); member != members.end(); ++member) {
        open.places.emplace(member->first, member - members.begin());
      }
    }
    const auto [place, added] = open.places.try_emplace(name, std::ssize(members));
    if (added) members.emplace_back(std::move(name), nullptr);
    return members.begin()[place->second].second;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  struct Open {
    Json* value;
    std::unordered_map<std::string, std::ptrdiff_t> places;  // of the members of a long object
  };

  Json& root_;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

// Follows the answer's object, its array member and each element's field, and skips all else.
// Depths count the containers open: the array member lies at 1, its elements at 2, and their
// fields at 3.
class FieldReader final : public nlohmann::json_sax<Json> {
 public:
  FieldReader(std::string_view array, std::string_view field) : array_(array), field_(field) {}

  FieldTexts result() && {
    if (!hasArray_) throw std::runtime_error("the answer has no array \"" + array_ + "\"");
    return std::move(result_);
  }

  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
  bool number_float(number_float_t value, const string_t& text) override {
    return scalar(numberOf(value, text));
  }
  bool string(string_t& value) override {
    // Most texts are of no interest, and a copy of each would cost time.
    return wanted() ? scalar(std::move(value)) : passed();
  }
  bool binary(binary_t& value) override { return scalar(std::move(value)); }
  bool start_object(std::size_t /*size*/) override { return start('{'); }
  bool start_array(std::size_t /*size*/) override { return start('['); }
  bool end_object() override { return end('}'); }
  bool end_array() override { return end(']'); }

  bool key(string_t& name) override {
    if (capturing()) {
      beforeItem();
      captured_ += Json(name).dump() + ':';
      afterKey_ = true;
    } else if (depth_ == 1) {
      atArray_ = name == array_;
    } else if (depth_ == 3 && inElement_) {
      atField_ = name == field_;
    }
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& error) override {
    throw std::runtime_error(error.what());
  }

 private:
  bool capturing() const { return !levels_.empty(); }
  bool atArrayMember() const { return depth_ == 1 && atArray_; }
  bool atElement() const { return depth_ == 2 && inArray_; }
  bool atFieldValue() const { return depth_ == 3 && inElement_ && atField_; }
  bool wanted() const { return capturing() || atArrayMember() || atElement() || atFieldValue(); }
  static bool passed() { return true; }

  // A later member of the same name replaces an earlier one.
  void beginArrayMember(bool isArray) {
    atArray_ = false;
    hasArray_ = isArray;
    inArray_ = isArray;
    result_ = {};
  }

  // An element that is not an object lacks the field too, and ends the list.
  void endElement() {
    if (!result_.complete) return;
    if (elementText_) {
      result_.texts.push_back(*elementText_);
    } else {
      result_.complete = false;
    }
  }

  // Compact JSON: a comma before each item of a container but its first.
  void beforeItem() {
    if (levels_.back()) captured_ += ',';
    levels_.back() = true;
  }
  void beforeValue() {
    if (!std::exchange(afterKey_, false) && capturing()) beforeItem();
  }
  void openCaptured(char mark) {
    captured_ += mark;
    levels_.push_back(false);
  }

  bool scalar(const Json& value) {
    if (capturing()) {
      beforeValue();
      captured_ += jsonTextOf(value);
    } else if (atArrayMember()) {
      beginArrayMember(false);
    } else if (atElement()) {
      elementText_.reset();
      endElement();
    } else if (atFieldValue()) {
      atField_ = false;
      elementText_ = textOf(value);
    }
    return true;
  }

  bool start(char mark) {
    if (capturing()) {
      beforeValue();
      openCaptured(mark);
    } else if (atArrayMember()) {
      beginArrayMember(mark == '[');
    } else if (atElement()) {
      inElement_ = mark == '{';
      elementText_.reset();
      if (!inElement_) endElement();
    } else if (atFieldValue()) {
      atField_ = false;
      captured_.clear();
      openCaptured(mark);
    }
    ++depth_;
    return true;
  }

  bool end(char mark) {
    --depth_;
    if (capturing()) {
      captured_ += mark;
      levels_.pop_back();
      if (!capturing()) elementText_ = std::move(captured_);
    } else if (depth_ == 2 && inElement_) {
      inElement_ = false;
      endElement();
    } else if (depth_ == 1 && inArray_) {
      inArray_ = false;
    }
    return true;
  }

  std::string array_;
  std::string field_;
  int depth_ = 0;
  bool atArray_ = false;    // the last name read in the answer's object was `array_`
  bool hasArray_ = false;   // and its value is an array
  bool inArray_ = false;    // which is open
  bool inElement_ = false;  // as is an element of it that is an object
  bool atField_ = false;    // whose last name read was `field_`
  std::optional<std::string> elementText_;
  std::string captured_;      // the field's value as JSON, while it is an array or an object
  std::vector<bool> levels_;  // for each container open in it: whether it has an item yet
  bool afterKey_ = false;
  FieldTexts result_;
};

}  // namespace

Json parseJson(std::string_view text) {
  requireShallow(text);
  Json root;
  TreeReader reader(root);
  Json::sax_parse(text.begin(), text.end(), &reader);
  return root;
}

FieldTexts fieldOfEach(std::string_view answer, const std::string& array,
                       const std::string& field) {
  requireShallow(answer);
  FieldReader reader(array, field);
  Json::sax_parse(answer.begin(), answer.end(), &reader);
  return std::move(reader).result();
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
