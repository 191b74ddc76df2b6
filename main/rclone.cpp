#include "main/rclone.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "main/logic/remotes.h"
#include "main/package.h"
#include "python/error.h"
#include "system/deployment.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"
#include "system/replace_file.h"
#include "system/text.h"

namespace zek::files::rclone {
namespace {

constexpr const char* kProgram = "/usr/bin/rclone";
constexpr const char* kOldFuseCommand = "/usr/bin/fusermount";
constexpr const char* kFuseCommand = "/usr/bin/fusermount3";

// More than any list of remotes needs, and little enough to read on the event loop.
constexpr std::size_t kLargestIni = std::size_t{1} << 20U;

std::string iniPath() { return py::global("_RCLONE_CONFIG").str(); }
py::Object sharedParser() { return py::global("config_INI"); }

void replaceIniFile(const std::string& content) {
  const std::string path = iniPath();
  py::unlocked([&] { sys::replaceFile(path, content, sys::kPrivateFileMode); });  // has passwords
}

// The file's text with "\n" for every line end; none while there is no file. Anything but a
// regular file of at most kLargestIni holds no remotes: a pipe would block, a device or a file
// that someone made huge would fill the memory, and a part of a file must not be written back.
// Nor does a file that is not UTF-8, which the screen reads as it opens.
std::optional<py::Object> iniText() {
  try {
    return py::readText(iniPath(), kLargestIni);
  } catch (const sys::OsError& error) {
    if (error.number() == ENOENT) return std::nullopt;
    py::print(pluginName() +
              " - no remotes, as they are read only from a regular file of at most 1 MiB: " +
              error.what());
  } catch (const py::Error& error) {
    if (!error.is("UnicodeDecodeError")) throw;
    py::print(pluginName() + " - no remotes, as their file is not UTF-8: " + error.what());
  }
  return std::nullopt;
}

// Through a parser of its own: the shared one may hold remotes that the file has lost since.
std::string iniTextWithout(const py::Object& text, const std::string& remote) {
  const py::Object parser = py::importFrom("configparser", "RawConfigParser")();
  parser.call("read_string", text, iniPath());
  parser.call("remove_section", remote);
  const py::Object written = py::importFrom("io", "StringIO")();
  parser.call("write", written);
  return written.call("getvalue").str();
}

void makeIniFolder() {
  const std::string folder = sys::folderOf(iniPath());
  if (py::global("pathExists")(folder).isTrue()) return;
  try {
    sys::makeFolders(folder);
  } catch (const sys::OsError&) {
    // Writing the file will tell.
  } catch (const std::exception& error) {
    py::print(pluginName() + " --main--ZEKMain--writeKelo9rCloud: " + error.what());
  }
}

}  // namespace

bool isInstalled() { return host::fileExists(kProgram); }

void ensureFuseCommand() {
  if (!sys::exists(kProgram) || sys::exists(kFuseCommand) || !sys::exists(kOldFuseCommand)) return;
  const auto failure = sys::failureOf([] { sys::makeLink(kOldFuseCommand, kFuseCommand); });
  py::print(pluginName() + (failure ? " - failed to create fusermount3 symlink: " + *failure
                                    : " - fusermount3 symlink created"));
}

void mountRemotes() {
  // The mounting reads the file itself, so it is left out when the file holds no remotes for us.
  if (isInstalled() && host::fileExists(iniPath()) && iniText()) py::global("rCloud").call("mount");
}

void unmount(const std::string& row) { py::global("rCloud").call("unmount", row); }

std::vector<std::string> readRemotes() {
  if (!host::fileExists(iniPath())) return {};
  const std::optional<py::Object> text = iniText();
  if (!text) return {};
  sharedParser().call("read_string", *text, iniPath());
  return sharedParser().call("sections").as<std::vector<std::string>>();
}

bool mayLieOnRemote(const std::string& path) {
  return std::ranges::any_of(
      readRemotes(), [&](const std::string& remote) { return sys::contains(path, remote); });
}

bool isEditable(const std::string& remote) {
  return sharedParser().call("has_option", remote, "vendor").isTrue();
}

void removeRemote(const std::string& remote) {
  if (const std::optional<py::Object> text = iniText()) {
    replaceIniFile(iniTextWithout(*text, remote));
  }
  sharedParser().call("remove_section", remote);
}

void writeDefaultRemotes() {
  makeIniFolder();
  // Taken only here: images without the module still load the file manager, and this call fails.
  const std::string version = py::import("boxbranding").call("getImageVersion").str();
  replaceIniFile(defaultRemotes(sys::deployment().cloudUrl, version));
}

}  // namespace zek::files::rclone
