#include "system/mounts.h"

#include <sys/stat.h>

#include <algorithm>

#include "system/errors.h"
#include "system/file.h"
#include "system/file_system.h"
#include "system/path.h"
#include "system/text.h"

namespace zek::sys {
namespace {

std::string withoutOctalEscapes(std::string_view field) {
  std::string result;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const std::string digits(field.substr(i + 1, 3));
    const bool escape = field[i] == '\\' && digits.size() == 3 &&
                        digits.find_first_not_of("01234567") == std::string::npos;
    result += escape ? static_cast<char>(std::stoi(digits, nullptr, 8)) : field[i];
    if (escape) i += digits.size();
  }
  return result;
}

}  // namespace

std::vector<std::string> parseMountPoints(std::string_view table) {
  std::vector<std::string> points;
  for (const std::string& line : split(table, "\n")) {
    const auto columns = fields(line);
    if (columns.size() >= 2) points.push_back(withoutOctalEscapes(columns[1]));
  }
  return points;
}

std::vector<std::string> mountPoints() { return parseMountPoints(readFile("/proc/mounts")); }

bool liesOnMount(std::string_view path, const std::vector<std::string>& points) {
  const std::string folder = joinPath(path, "");
  return std::ranges::any_of(points, [&](const std::string& point) {
    return point != "/" && folder.starts_with(joinPath(point, ""));
  });
}

bool isMountPoint(const std::string& path) {
  return resultOr(false, [&] {
    FileStatus item{};
    if (::lstat(cString(path), &item) != 0 || S_ISLNK(item.st_mode)) return false;
    FileStatus parent{};
    const bool hasParent = ::stat(joinPath(path, "..").c_str(), &parent) == 0;
    if (hasParent && parent.st_dev != item.st_dev) return true;
    // A mounted file, or a folder bound from the same device, shows only in the table.
    const auto points = mountPoints();
    return std::ranges::find(points, resolvedPath(path)) != points.end();
  });
}

}  // namespace zek::sys
