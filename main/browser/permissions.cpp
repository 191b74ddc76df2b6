// Changing the permissions and the owner of an item.
#include "main/browser/zekmain.h"
#include "main/logic/commands.h"
#include "main/rclone.h"
#include "main/shell.h"
#include "system/errors.h"
#include "system/file_system.h"

namespace zek::files {

void ZEKmain::changePermissions() {
  const std::string path = ACTIVE_LIST->selectedPath().value_or("");
  fajl_ili_folder = path;
  if (!py::unlocked([&] { return sys::isWritable(path); })) {
    return showError(tr("File or folder is read-only."));
  }
  bool remote = false;
  if (const auto failure = sys::failureOf([&] { remote = rclone::mayLieOnRemote(path); })) {
    return showError(*failure);
  }
  if (remote) return showError(tr("Command not allowed on remote machine."));

  // What the command says of its own failure is not shown; that it could not start is.
  const auto made = permissionCommand(*popup_response1, path);
  if (!made) return;  // each key of the menu has one
  const std::string& command = *made;
  if (const auto failure = sys::failureOf([&] { runCommand(command); })) {
    return showError(*failure);
  }
  requireNoJob();
}

}  // namespace zek::files
