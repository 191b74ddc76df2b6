#pragma once

#include <optional>
#include <string>

namespace zek::files {

// The remote that a row of the list of storage devices would stand for: its second folder name.
std::optional<std::string> remoteOfRow(const std::string& row);

// An rclone INI file with the two read-only remotes of the maker's web directory.
std::string defaultRemotes(const std::string& directoryUrl, const std::string& imageVersion);

}  // namespace zek::files
