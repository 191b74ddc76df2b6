#pragma once

#include <functional>
#include <string>

namespace zek::files {

// The width of a text in pixels.
using Measure = std::function<int(const std::string&)>;

// A folder as its label shows it when it fits: without trailing slashes, unless it is the root.
std::string tidyPath(const std::string& path);

// Fits a tidy path into `width`: first ".../" stands in for leading folders, then the last name
// loses its beginning. A path that cannot be made to fit comes back whole.
std::string shortenedPath(const std::string& path, int width, const Measure& measure);

}  // namespace zek::files
