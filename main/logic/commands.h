// The shell command lines of the file manager. Every path and text in them is one quoted word.
#pragma once

#include <optional>
#include <string>

namespace zek::files {

constexpr const char* kMediaInfoProgram = "/usr/bin/mediainfo";

std::string echoCommand(const std::string& text);

// For a key of the permission menu; none for any other key.
std::optional<std::string> permissionCommand(const std::string& key, const std::string& path);

// None for a name that tells no interpreter.
std::optional<std::string> scriptCommand(const std::string& path);

enum class ArchiveTool { unzip, tar, unrar, sevenZip };

std::string extractCommand(ArchiveTool tool, const std::string& archive, const std::string& target);

// The folder that gets the report on a media file: its own, or /tmp for a stream.
std::string reportFolder(const std::string& media);

std::string mediaInfoCommand(const std::string& media, const std::string& outputOption);

}  // namespace zek::files
