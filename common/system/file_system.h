// Questions about names in the file system, and changes to them. The questions answer "no" when
// they cannot tell; everything else throws OsError.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system/file.h"

namespace zek::sys {

// These follow links.
bool exists(const std::string& path);
bool isFolder(const std::string& path);
bool isWritable(const std::string& path);
std::uint64_t fileSize(const std::string& path);

// Whether the name is a link itself, wherever it leads.
bool isLink(const std::string& path);

// What stands at the name itself: where that is a link, the link's own status.
std::optional<FileStatus> itemStatus(const std::string& path);

// The path that the links lead to. Its last component need not exist.
std::string resolvedPath(const std::string& path);

// The names in a folder, in the order in which the system gives them.
std::vector<std::string> listFolder(const std::string& path);

void makeFolder(const std::string& path, mode_t mode = 0777);

// Makes each level of the path that is missing.
void makeFolders(const std::string& path);

void makeLink(const std::string& target, const std::string& path);

// Renames, but fails with EEXIST rather than replace another item. The same name is fine, and so
// is another spelling of it on a file system that ignores case.
void renameItem(const std::string& from, const std::string& to);

// Removes an item with all that is in it. A link is removed, never followed.
void removeTree(const std::string& path);

}  // namespace zek::sys
