// The shell command lines of the file manager. Every path and text in them is one quoted word.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zek::files {

constexpr const char* kMediaInfoProgram = "/usr/bin/mediainfo";

std::string echoCommand(const std::string& text);

// For a key of the permission menu; none for any other key.
std::optional<std::string> permissionCommand(const std::string& key, const std::string& path);

// None for a name that tells no interpreter.
std::optional<std::string> scriptCommand(const std::string& path);

enum class ArchiveTool { unzip, tar, unrar, sevenZip };

// Whether a tool would take this name for a pattern.
bool looksLikePattern(const std::string& name);

std::string extractCommand(ArchiveTool tool, const std::string& archive, const std::string& target);

// A RAR tool takes the archive's name for a pattern, and finds the next volume of a split archive
// by the name that it was given. So it is shown plain names, for the archive (the first pair) and
// for every file of its folder that shares its stem ("a[1].part2.rar", "a[1].r00").
struct PlainName {
  std::string name;
  std::string plain;
};
std::vector<PlainName> plainVolumeNames(const std::string& archiveName,
                                        const std::vector<std::string>& folderNames);

// The folder that gets the report on a media file: its own, or /tmp for a stream.
std::string reportFolder(const std::string& media);

std::string mediaInfoCommand(const std::string& media, const std::string& outputOption);

// A report is shown whole up to this size. The tool writes a tag of any size into it, and a
// receiver has no memory to spare for that.
constexpr std::size_t kLargestReport = std::size_t{1} << 20U;

// The report whole if it has at most `largest` bytes; else its lines within that many bytes,
// then `cutNote` as a line of its own.
std::string boundedReport(std::string report, std::size_t largest, const std::string& cutNote);

}  // namespace zek::files
