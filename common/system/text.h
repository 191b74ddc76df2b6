// Texts are UTF-8, except that a file name may hold any bytes. Each byte that is not part of a
// valid sequence counts as one character, exactly as its surrogate escape does in Python.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zek::sys {

std::size_t characterCount(std::string_view text);

// Where the character with this index begins; the text's size when it has no such character.
std::size_t characterOffset(std::string_view text, std::size_t index);

// Whether the text holds no stray byte: the host takes no other in its texts and its calls.
bool isUtf8(std::string_view text);

// The text with U+FFFD in place of each stray byte: the only form that a widget accepts.
std::string validText(std::string_view text);

// The text in quotes, with unprintable bytes escaped, as Python's error messages name a file.
std::string literal(std::string_view text);

// Without Unicode white space at either end.
std::string trimmed(std::string_view text);

// Folds the ASCII letters, which is all that extensions, keys and schemes consist of.
std::string lowerCase(std::string_view text);

// Whether the two are one text but for the case of their letters, by Unicode's simple folding
// where the system has it, else by ASCII's. A byte that is not UTF-8 matches only itself.
bool equalButForCase(std::string_view first, std::string_view second);

bool contains(std::string_view text, std::string_view part);

// What precedes the first `mark`; the whole text when there is none.
std::string before(std::string_view text, std::string_view mark);

// The pieces between the separators, empty ones included; always at least one.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The pieces between runs of ASCII white space; never an empty one.
std::vector<std::string> fields(std::string_view text);

std::string replaced(std::string_view text, std::string_view from, std::string_view to);
std::string repeated(std::string_view text, std::size_t times);

// Percent-encodes every byte but the ASCII letters, the digits, "_.-~" and those in `keep`.
std::string percentEncoded(std::string_view text, std::string_view keep = {});

// Percent-encodes the bytes for which `escapes` holds, in upper-case hexadecimal.
std::string percentEncodedIf(std::string_view text,
                             const std::function<bool(unsigned char)>& escapes);

}  // namespace zek::sys
