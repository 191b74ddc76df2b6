#include "plugin/logic/json.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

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
    member_ = &(*open_.back())[name];  // a repeated name: the last value wins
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
    Json& container = *open_.back();
    if (!container.is_array()) return &(*member_ = std::move(value));
    container.push_back(std::move(value));
    return &container.back();
  }
  bool add(Json value) {
    place(std::move(value));
    return true;
  }
  bool open(Json container) {
    open_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
};

}  // namespace

Json parseJson(std::string_view text) {
  requireShallow(text);
  Json root;
  TreeReader reader(root);
  Json::sax_parse(text.begin(), text.end(), &reader);
  return root;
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
