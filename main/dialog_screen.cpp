/*
 * Hands the keys back and forth between a screen and the dialogs drawn over it. giveKeysTo and
 * closeDialog are mirror images, so each start needs its stop, or the screen's own keys stay off.
 * The messages and questions all go through ZEKdialogStart.
 */
#include "main/dialog_screen.h"

#include "host/host.h"

namespace zek::files {
namespace {

// A plain count, because ZEKdialogStart takes its duration as an int and turns it back into a
// Duration.
constexpr int kUntilClosed = host::MessageDialog::kUntilStopped.count();

void switchOff(const ActionMap& keys) {
  keys.setEnabled(false);
  keys.execEnd();
}

}  // namespace

// Under another screen a begun map would take that screen's keys. The host begins it when this
// screen is on top again.
void DialogScreen::switchOn(const ActionMap& keys) {
  keys.setEnabled(true);
  if (!isCovered()) keys.execBegin();
}

ActionMap DialogScreen::dialogKeyMap(const char* onOk, const char* onCancel) const {
  ActionMap keys = keyMap({"OkCancelActions"}, {{"ok", onOk}, {"cancel", onCancel}}, std::nullopt);
  // Kept disabled until giveKeysTo, so that OK and EXIT stay with the screen while no dialog
  // shows.
  keys.setEnabled(false);
  return keys;
}

void DialogScreen::giveKeysTo(const host::Dialog& dialog, const ActionMap& okAndExit) {
  // The screen's map goes off first, so that OK is not bound twice.
  switchOff(*actions);
  switchOn(okAndExit);
  dialog.keys().execBegin();
}

void DialogScreen::closeDialog(const host::Dialog& dialog, const ActionMap& okAndExit) {
  switchOn(*actions);
  switchOff(okAndExit);
  dialog.keys().execEnd();
  dialog.stop();
}

void DialogScreen::ZEKdialogStart(int duration, const std::string& title,
                                  const std::string& message, const std::string& ikona, bool red,
                                  bool YesNo) {
  // Set at every start, so a plain message also clears the mark of an earlier question, which
  // isAsking would otherwise still report.
  asking = YesNo;
  giveKeysTo(*cacheDialog, *dialogactions);
  cacheDialog->show(host::MessageDialog::Duration(duration), title, message, ikona, red, YesNo);
}

void DialogScreen::ZEKdialogStop() { closeDialog(*cacheDialog, *dialogactions); }

void DialogScreen::tell(const std::string& title, const std::string& message, const char* icon) {
  ZEKdialogStart(kUntilClosed, title, message, icon, /*red=*/false, /*YesNo=*/false);
}

void DialogScreen::ask(const std::string& title, const std::string& question, const char* icon) {
  ZEKdialogStart(kUntilClosed, title, question, icon, /*red=*/false, /*YesNo=*/true);
}

void DialogScreen::showError(const std::string& reason) {
  tell(host::tr("Error"), reason, host::icon::kError);
}

}  // namespace zek::files
