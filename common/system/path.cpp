/*
 * Splits and joins paths by searching for slashes and dots alone, so "." and ".." are not
 * resolved.
 */
#include "system/path.h"

#include "system/text.h"

namespace zek::sys {

// A search that finds nothing gives npos, and npos + 1 is 0: the start of the text.

std::string baseName(std::string_view path) {
  return std::string(path.substr(path.rfind('/') + 1));
}

std::string folderOf(std::string_view path) {
  const std::string_view head = path.substr(0, path.rfind('/') + 1);
  // For "/a" the head is "/", which stripping empties, so the head itself is returned; "a//b"
  // gives "a", and "a" gives an empty text.
  const std::string folder = withoutTrailingSlashes(head);
  return folder.empty() ? std::string(head) : folder;
}

std::string extensionOf(std::string_view path) {
  const std::string name = baseName(path);
  const std::size_t dot = name.rfind('.');
  // The dot must come after some other character: "a.tar.GZ" gives "gz", while "..a" and ".." give
  // nothing.
  if (dot == std::string::npos || name.find_first_not_of('.') > dot) return {};
  return lowerCase(name.substr(dot + 1));
}

std::string joinPath(std::string_view folder, std::string_view name) {
  const bool separated = folder.empty() || folder.ends_with('/');
  return std::string(folder).append(separated ? "" : "/").append(name);
}

std::string withoutTrailingSlashes(std::string_view path) {
  return std::string(path.substr(0, path.find_last_not_of('/') + 1));
}

}  // namespace zek::sys
