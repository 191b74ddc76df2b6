#include "main/rclone.h"

#include <algorithm>

#include "main/logic/remotes.h"
#include "main/package.h"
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

std::string iniPath() { return py::global("_RCLONE_CONFIG").str(); }
py::Object sharedParser() { return py::global("config_INI"); }

void replaceIniFile(const std::string& content) {
  const std::string path = iniPath();
  py::unlocked([&] { sys::replaceFile(path, content, sys::kPrivateFileMode); });  // has passwords
}

// Through a parser of its own: the shared one may hold remotes that the file has lost since.
std::string iniTextWithout(const std::string& remote) {
  const py::Object parser = py::importFrom("configparser", "RawConfigParser")();
  parser.call("read_string", py::readText(iniPath()), iniPath());
  parser.call("remove_section", remote);
  const py::Object text = py::importFrom("io", "StringIO")();
  parser.call("write", text);
  return text.call("getvalue").str();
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
  if (isInstalled() && host::fileExists(iniPath())) py::global("rCloud").call("mount");
}

void unmount(const std::string& row) { py::global("rCloud").call("unmount", row); }

std::vector<std::string> readRemotes() {
  if (!host::fileExists(iniPath())) return {};
  sharedParser().call("read", iniPath(), "encoding"_a = "utf-8");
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
  if (sys::exists(iniPath())) replaceIniFile(iniTextWithout(remote));
  sharedParser().call("remove_section", remote);
}

void writeDefaultRemotes() {
  makeIniFolder();
  // Taken only here: images without the module still load the file manager, and this call fails.
  const std::string version = py::import("boxbranding").call("getImageVersion").str();
  replaceIniFile(defaultRemotes(sys::deployment().cloudUrl, version));
}

}  // namespace zek::files::rclone
