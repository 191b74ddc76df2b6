// Paths as texts. Nothing here looks at the file system.
#pragma once

#include <string>
#include <string_view>

namespace zek::sys {

// What follows the last "/"; the whole path when it has none.
std::string baseName(std::string_view path);

// What precedes the last "/", without trailing slashes unless it is the root.
std::string folderOf(std::string_view path);

// In lower case and without the dot; empty for "readme" and for ".profile".
std::string extensionOf(std::string_view path);

// With one "/" between them, or none when the folder is empty or already ends with one.
std::string joinPath(std::string_view folder, std::string_view name);

std::string withoutTrailingSlashes(std::string_view path);

}  // namespace zek::sys
