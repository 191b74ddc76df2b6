#include "main/logic/commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "system/path.h"
#include "system/process.h"
#include "system/text.h"

namespace zek::files {

using sys::shellWord;

std::string echoCommand(const std::string& text) { return "echo " + shellWord(text) + "\n"; }

std::optional<std::string> permissionCommand(const std::string& key, const std::string& path) {
  // The owner changes first; the mode changes after it whatever became of that.
  struct Change {
    std::string_view key;
    std::string_view owner;  // empty: the owner stays
    std::string_view mode;
  };
  constexpr std::array kChanges{Change{"444", "", "444"},
                                Change{"644", "", "644"},
                                Change{"755", "", "755"},
                                Change{"777", "", "777"},
                                Change{"ownership_to_all_users", "nobody:nogroup", "777"},
                                Change{"ownership_to_root_user", "root:root", "777"}};
  const auto* const change = std::ranges::find(kChanges, key, &Change::key);
  if (change == kChanges.end()) return std::nullopt;
  const std::string target = shellWord(path);
  std::string chmod = "chmod -R " + std::string(change->mode) + " " + target;
  if (change->owner.empty()) return chmod;
  return "chown -R " + std::string(change->owner) + " " + target + "; " + chmod;
}

std::optional<std::string> scriptCommand(const std::string& path) {
  const std::string name = sys::lowerCase(path);
  if (name.ends_with(".py")) return "python " + shellWord(path);
  if (name.ends_with(".sh")) return "sh " + shellWord(path);
  return std::nullopt;
}

bool looksLikePattern(const std::string& name) {
  return name.find_first_of("*?[") != std::string::npos;
}

namespace {

// unzip and 7za take the name for a pattern: "a[1].zip" would unpack a1.zip. Their ways of
// escaping differ from build to build, so such an archive is opened for them by the shell.
std::string unpackLine(ArchiveTool tool, const std::string& archive, const std::string& target) {
  const std::string from = shellWord(archive);
  const std::string to = shellWord(target);
  const std::string exactlyFrom = looksLikePattern(archive) ? "/proc/self/fd/3 3<" + from : from;
  switch (tool) {
    case ArchiveTool::unzip:
      return "unzip -o " + exactlyFrom + " -d " + to;
    case ArchiveTool::tar:
      return "tar -xvf " + from + " -C " + to;
    case ArchiveTool::unrar:
      return "unrar x " + from + " " + to + " -o+";
    case ArchiveTool::sevenZip:
      break;
  }
  // 7za puts the archive's name in place of a "*" of its output folder. Into such a folder it
  // unpacks where it stands, and the archive is opened before the shell goes there.
  if (target.find('*') != std::string::npos) {
    return "(cd " + to + " && 7za x /proc/self/fd/3 -o. -y) 3<" + from;
  }
  return "7za x " + exactlyFrom + " -o" + to + " -y";
}

}  // namespace

std::string extractCommand(ArchiveTool tool, const std::string& archive,
                           const std::string& target) {
  // The console gives a command a pipe for its input that nothing ever writes to, so a tool that
  // asks (unzip on a full disk, 7za or a RAR tool for a password, a RAR tool for its next volume)
  // would wait for an answer for ever. From an empty input each reads no answer and gives up.
  return unpackLine(tool, archive, target) + " </dev/null";
}

std::vector<PlainName> plainVolumeNames(const std::string& archiveName,
                                        const std::vector<std::string>& folderNames) {
  const std::string kPlainStem = "archive";
  std::string stem = archiveName.substr(0, archiveName.rfind('.'));
  // "name.part1.rar" and its "name.part2.rar" share "name".
  if (const std::size_t part = stem.rfind(".part"); part != std::string::npos) {
    const std::string_view number = std::string_view(stem).substr(part + 5);
    if (!number.empty() && std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; }))
      stem.erase(part);
  }
  std::vector<PlainName> names{{archiveName, kPlainStem + archiveName.substr(stem.size())}};
  for (const std::string& name : folderNames) {
    const std::string rest = name.substr(std::min(stem.size(), name.size()));
    if (name != archiveName && name.starts_with(stem + ".") && !looksLikePattern(rest)) {
      names.push_back({name, kPlainStem + rest});
    }
  }
  return names;
}

std::string reportFolder(const std::string& media) {
  const std::string folder = sys::folderOf(media);
  const bool isStream =
      folder.starts_with("http") || folder.starts_with("rtsp") || folder.starts_with("ftp");
  return isStream ? "/tmp" : folder;
}

std::string mediaInfoCommand(const std::string& media, const std::string& outputOption) {
  return std::string(kMediaInfoProgram) + " " + shellWord(media) + outputOption;
}

std::string boundedReport(std::string report, std::size_t largest, const std::string& cutNote) {
  if (report.size() <= largest) return report;
  // Cut after a line end: a character is never cut in two, and the note begins a line.
  const std::size_t lineEnd = largest == 0 ? std::string::npos : report.rfind('\n', largest - 1);
  report.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
  return report + cutNote + "\n";
}

}  // namespace zek::files
