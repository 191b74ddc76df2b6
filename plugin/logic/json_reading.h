// What the two readers of JSON text share: the tree reader (json_tree.cpp) and the reader of one
// field of each element (json_fields.cpp).
#pragma once

#include <string>
#include <string_view>

#include "plugin/logic/json.h"

namespace zek::movies {

// Throws for nesting so deep that parsing could exhaust the memory or the stack.
void requireShallow(std::string_view text);

// A number as the parser gives it, with the text that it read. A whole number beyond 64 bits
// comes as a double, and is kept as its digits (see isLongWholeNumber).
Json numberOf(double value, const std::string& text);

// Compact, as dump() writes it, but with the long whole numbers as numbers.
std::string jsonTextOf(const Json& value);

}  // namespace zek::movies
