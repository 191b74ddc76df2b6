// Looking at an item's properties, and changing its permissions and owner.
#include <algorithm>

#include "main/browser/zekmain.h"
#include "main/logic/commands.h"
#include "main/rclone.h"
#include "main/shell.h"
#include "system/errors.h"
#include "system/path.h"

namespace zek::files {
namespace {

// A remote's name anywhere in the path counts: better to refuse too much than to send a change
// through every file of a cloud.
bool mayLieOnRemote(const std::string& path) {
  return std::ranges::any_of(rclone::readRemotes(), [&](const std::string& remote) {
    return sys::contains(path, remote);
  });
}

}  // namespace

void ZEKmain::Info() {
  OptionalText path = ACTIVE_LIST->selectedPath();
  if (!path || !ACTIVE_LIST->getCurrentDirectory()) return;
  const std::string type = ACTIVE_LIST->canDescent() ? "" : sys::extensionOf(*path);
  if (path->ends_with('/') && *path != "/") path->pop_back();
  extension = type;
  filename_to_get_info = *path;

  const bool isMedia = isOfKind(type, "EXTENSIONS_MOVIE") || isOfKind(type, "EXTENSIONS_MUSIC") ||
                       isOfKind(type, "EXTENSIONS_PICTURE");
  if (isMedia) return showPopUp(informationMenu());
  showFileInfo();
}

void ZEKmain::showFileInfo() {
  ZEKdialogFileInfoStart(*filename_to_get_info, /*useWebInfo=*/true, *extension);
}

void ZEKmain::showMediaInfo() {
  if (!host::fileExists(kMediaInfoProgram)) {
    return askToConfirm(
        "install_mediainfo", tr("Information"),
        tr("It seems you do not have MediaInfo library installed. Proceed with install?"));
  }
  session->open("ZEKMediaInfo", filename_to_get_info);
}

void ZEKmain::changePermissions() {
  const std::string path = ACTIVE_LIST->selectedPath().value_or("");
  fajl_ili_folder = path;
  if (!py::unlocked([&] { return sys::isWritable(path); })) {
    return showError(tr("File or folder is read-only."));
  }
  bool remote = false;
  if (const auto failure = sys::failureOf([&] { remote = mayLieOnRemote(path); })) {
    return showError(*failure);
  }
  if (remote) return showError(tr("Command not allowed on remote machine."));

  runCommand(permissionCommand(*popup_response1, path).value());
  requireNoJob();
}

}  // namespace zek::files
