// rclone, the program that mounts cloud remotes, and its INI file: one section for each remote.
// The module's parser `config_INI` keeps every section that it has ever read from that file.
#pragma once

#include <string>
#include <vector>

namespace zek::files::rclone {

bool isInstalled();

// rclone calls fusermount3; older images have only fusermount.
void ensureFuseCommand();

void mountRemotes();
void unmount(const std::string& row);

// Reads the file into `config_INI` and gives all its sections; none while there is no file, or
// when it is no regular file of at most 1 MiB. Throws when the parser rejects the file.
std::vector<std::string> readRemotes();

// Whether the path may lie on a remote, by the file's remotes (read as by `readRemotes`): a
// remote's name anywhere in it counts. Better to refuse too much than to send a change through
// every file of a cloud.
bool mayLieOnRemote(const std::string& path);

// Only the remotes that the package's own editor made can be edited by it.
bool isEditable(const std::string& remote);

void removeRemote(const std::string& remote);

// Replaces the whole file with the maker's two remotes.
void writeDefaultRemotes();

}  // namespace zek::files::rclone
