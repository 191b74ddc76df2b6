// An answer of the movie database: read whole, or read for one field of each element of a list.
#include <string>

#include "fuzz/fuzz.h"
#include "plugin/logic/json.h"

using namespace zek;
using movies::Json;

namespace {

std::optional<Json> parsed(std::string_view text) {
  try {
    return movies::parseJson(text);
  } catch (const std::exception&) {  // not JSON, or nested too deep
    return std::nullopt;
  }
}

// What was parsed can be walked: the reader refuses nesting deep enough to exhaust the stack.
void walk(const Json& value, int depth) {
  constexpr int kDeepest = 100;
  fuzz::require(depth <= kDeepest, "a value parsed is nested no deeper than the reader allows");
  const std::string shown = movies::textOf(value);
  if (value.is_string()) {
    fuzz::require(shown == value.get_ref<const std::string&>(), "a text is shown as it is");
  } else if (!value.is_null() && !value.is_boolean()) {
    // A number of any length, and each number inside a container, is written as a number.
    fuzz::require(parsed(shown) == value, "a number or a container is shown as JSON of itself");
  }
  if (value.is_array()) {
    fuzz::require(movies::elementsOf(value).size() == value.size(), "an array has its elements");
  }
  if (value.is_structured()) {
    for (const Json& element : value) walk(element, depth + 1);
  }
}

// The field of each element, as the whole tree gives it: up to the first element without it.
movies::FieldTexts fieldsInTree(const Json& root, const std::string& array,
                                const std::string& field) {
  movies::FieldTexts fields;
  for (const Json& element : root.at(array).get_ref<const Json::array_t&>()) {
    if (!element.is_object() || !element.contains(field)) {
      fields.complete = false;
      break;
    }
    // As the module shows it: the library's own dump() knows nothing of the long whole numbers.
    fields.texts.push_back(movies::textOf(element.at(field)));
  }
  return fields;
}

// The reader that follows one field gives what the whole tree holds.
void compareFieldReading(std::string_view text, const std::optional<Json>& root,
                         const std::string& array, const std::string& field) {
  const Json* const tree = root ? &*root : nullptr;
  const bool hasArray =
      tree != nullptr && tree->is_object() && tree->contains(array) && tree->at(array).is_array();
  movies::FieldTexts fields;
  try {
    fields = movies::fieldOfEach(text, array, field);
  } catch (const std::exception&) {
    fuzz::require(!hasArray, "a list is read where the answer has it");
    return;
  }
  fuzz::require(hasArray, "no list is read where the answer has none");
  const movies::FieldTexts expected = fieldsInTree(*tree, array, field);
  fuzz::require(
      fields.complete == expected.complete && fields.texts.size() == expected.texts.size(),
      "a list is read up to its first element without the field");
  for (std::size_t i = 0; i < fields.texts.size(); ++i) {
    const std::string_view got = fields.texts[i];
    // A container read alone keeps each repeated name, where the tree keeps one.
    const bool same = got == expected.texts[i] || parsed(got) == parsed(expected.texts[i]);
    fuzz::require(same, "a field read alone is the one in the whole tree");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::bytesOf(data, size);
  if (text.size() > movies::kLargestJson) return fuzz::kRefused;  // never read whole
  const std::optional<Json> root = parsed(text);
  if (root) walk(*root, 0);
  for (const auto& [array, field] : {std::pair{"cast", "title"}, {"profiles", "file_path"}}) {
    compareFieldReading(text, root, array, field);
  }
  return fuzz::kKept;
}
