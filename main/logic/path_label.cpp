/*
 * Cuts a path down to a pixel width by trying ever shorter forms, each measured with the caller's
 * function.
 */
#include "main/logic/path_label.h"

#include "system/path.h"
#include "system/text.h"

namespace zek::files {
namespace {

// One mark for each of the first `count` components but the root's empty one.
std::string marksFor(std::size_t count) { return sys::repeated(".../", count > 0 ? count - 1 : 0); }

}  // namespace

std::string tidyPath(const std::string& path) {
  return path == "/" ? path : sys::withoutTrailingSlashes(path);
}

std::string shortenedPath(const std::string& path, int width, const Measure& measure) {
  if (measure(path) <= width) return path;

  const auto components = sys::split(path, "/");
  std::size_t start = 0;
  // `start` steps past each dropped name and its slash. At one pixel a character and a width of
  // 14, "/media/hdd/movie" (16) comes back as "/.../hdd/movie".
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::string candidate = "/" + marksFor(i) + path.substr(start);
    if (measure(candidate) <= width) return candidate;
    start += components[i].size() + 1;
  }

  const std::string prefix = marksFor(components.size() - 1) + "...";
  const int room = width - measure(prefix);
  for (std::string tail = components.back(); !tail.empty();
       tail.erase(0, sys::characterOffset(tail, 1))) {
    // Strictly less, so at least one pixel stays free.
    if (measure(tail) < room) return prefix + tail;
  }
  // Reached when not even the last character fits behind the marks.
  return path;
}

}  // namespace zek::files
