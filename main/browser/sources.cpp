// Adding, editing and removing the network shares and cloud remotes of the list of storage devices.
#include <algorithm>

#include "main/browser/zekmain.h"
#include "main/logic/remotes.h"
#include "main/rclone.h"
#include "system/errors.h"

namespace zek::files {

// A row without a file name is passed on as an empty text, so remoteOfRow decides for that case
// too.
OptionalText ZEKmain::selectedRemote() const {
  return remoteOfRow(ACTIVE_LIST->getFilename().value_or(""));
}

// True needs both a remote behind the selected row and that remote among those just read. The test
// of the optional comes first, so an empty one is never dereferenced. False is the fallback handed
// to resultOr.
bool ZEKmain::readRemotesAndFindSelected() const {
  return sys::resultOr(false, [&] {
    const auto remotes = rclone::readRemotes();
    const OptionalText remote = selectedRemote();
    return remote && std::ranges::find(remotes, *remote) != remotes.end();
  });
}

// Without rclone the menu is not shown at all; the question takes its place, with "install_rclone"
// as the pending key.
void ZEKmain::addSource() {
  if (rclone::isInstalled()) return showPopUp(addSourceMenu());
  askToConfirm(
      "install_rclone", tr("Install rclone"),
      tr("It seems you do not have rclone library installed. Proceed with install? After install please restart enigma2."));
}

void ZEKmain::addRemoteSource() {
  session->open("AddEditServices");
  close();
}

void ZEKmain::editSource() {
  const OptionalText remote = selectedRemote();
  if (!remote || !rclone::isEditable(*remote)) {
    return showError(
        tr("It seems this service isn't created with File Manager and can't be edited from here."));
  }
  // Reached only with a remote that rclone calls editable; newMount=false tells this call from the
  // bare one in addRemoteSource.
  session->open("AddEditServices", "newMount"_a = false, "mountName"_a = remote);
  close();
}

void ZEKmain::askToRemoveSource() {
  ask(tr("Confirm"), tr("Would you like to remove selected service?") + "\n" +
                         tr("Warning - this action can't be undone!"));
}

void ZEKmain::removeSource() {
  // Read before the unmount and the refresh, so that the entry removed is that of the confirmed
  // row, whatever those two do to the list.
  const OptionalText remote = selectedRemote();
  rclone::unmount(ACTIVE_LIST->getFilename().value_or(""));
  const auto failure = sys::failureOf([&] {
    if (remote) rclone::removeRemote(*remote);
  });
  // The failure is held back until here so that the panes are refreshed whether or not the removal
  // worked.
  doRefresh();
  // The error appears in the same message dialog that asked the question. ZEKdialogStop therefore
  // runs only on success; after showError it would close the error at once.
  if (failure) return showError(*failure);
  ZEKdialogStop();
}

}  // namespace zek::files
