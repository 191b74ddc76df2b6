#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zek::sys {

// The mount points of a table in the format of /proc/mounts, with its octal escapes undone.
std::vector<std::string> parseMountPoints(std::string_view table);

// Those of the running system.
std::vector<std::string> mountPoints();

// Whether the path is, or lies below, one of the mount points other than the root.
bool liesOnMount(std::string_view path, const std::vector<std::string>& points);

// Whether the path is the root of a mounted file system.
bool isMountPoint(const std::string& path);

}  // namespace zek::sys
