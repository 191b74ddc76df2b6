// One field of each element of an array in a JSON text, read without building its tree.
#include "plugin/logic/json.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/logic/json_reading.h"

namespace zek::movies {
namespace {

// Follows the answer's object, its array member and each element's field, and skips all else.
// Depths count the containers open: the array member lies at 1, its elements at 2, and their
// fields at 3. Its states, and what moves it from one to the next:
//
// | state            | holds while                         | moves on at                          |
// |------------------|-------------------------------------|--------------------------------------|
// | outside          | any other member or value           | the name `array_` at depth 1         |
// | at array member  | atArray_                            | an array: in array; any other value: |
// |                  |                                     | no array (a list read so far is lost)|
// | in array         | inArray_                            | an object: in element; any other     |
// |                  |                                     | value: the list ends; `]`: outside   |
// | in element       | inElement_                          | the name `field_` at depth 3: at     |
// |                  |                                     | field; `}`: its text is taken, or    |
// |                  |                                     | the list ends without it; in array   |
// | at field         | atField_                            | a scalar: its text, in element; an   |
// |                  |                                     | array or an object: capturing        |
// | capturing        | levels_ is not empty                | the close of the field's container:  |
// |                  |                                     | its text, in element                 |
//
// Once the list has ended, its later elements are passed over; a later member named `array_`
// starts it again. Values deeper than these states are passed over, counted by depth_ alone.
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

  // The list ends at the first element without the field; one that is not an object lacks it.
  void endList() { result_.complete = false; }
  void takeField(std::string_view text) {
    if (result_.complete) result_.texts.push_back(text);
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
      endList();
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
      if (!inElement_) endList();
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
      if (elementText_) {
        takeField(*elementText_);
      } else {
        endList();
      }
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

FieldTexts fieldOfEach(std::string_view answer, const std::string& array,
                       const std::string& field) {
  requireShallow(answer);
  FieldReader reader(array, field);
  Json::sax_parse(answer.begin(), answer.end(), &reader);
  return std::move(reader).result();
}

}  // namespace zek::movies
