// What the screen is made of, and how it opens and closes.
#include "main/browser/zekmain.h"
#include "main/rclone.h"

namespace zek::files {

// Opens the two-pane screen, finishes it once its layout exists, and takes it down. init() builds
// the key maps, reads the settings, makes both lists from them and keeps a set of dialogs in
// members. layoutFinished() picks the active pane, loads the arrow and shows at most one message.
// closing() stops the label's timer and stores the folders before it releases the dialogs, while
// cancel() closes the screen only when there was no message to dismiss.
void ZEKmain::init(const host::Session& opener) {
  initScreen(opener, "DevoZorozavIZI");
  rclone::ensureFuseCommand();

  makeMessageKeyMap();
  dialog_popup_menu = dialogKeyMap("ZEKdialogPopUpMenuResponse", "ZEKdialogPopUpMenuStop");
  dialog_file_info = dialogKeyMap("ZEKdialogFileInfoStop", "ZEKdialogFileInfoStop");
  dialog_archive_viewer =
      dialogKeyMap("ZEKdialogArchiverViewerStop", "ZEKdialogArchiverViewerStop");
  actions = keyMap(
      {"OkCancelActions", "EPGSelectActions", "WizardActions", "ColorActions", "NumberActions",
       "MenuActions", "MoviePlayerActions", "KeyboardInputActions", "SetupActions"},
      {{"ok", "ok"},
       {"cancel", "cancel"},
       {"blue", "About"},
       {"menu", "Menu"},
       {"right", "keyRight"},
       {"left", "keyLeft"},
       {"up", "keyUp"},
       {"down", "keyDown"},
       {"nextBouquet", "_zek_bouquetDown"},
       {"prevBouquet", "_zek_bouquetUp"},
       {"upUp", "pageUp"},
       {"downUp", "pageDown"},
       {"pageUp", "pageUp"},
       {"pageDown", "pageDown"},
       {"info", "Info"},
       {"yellow", "restartMe"}});

  // Must come before the lists are made, because it fills leftStart and rightStart, each none when
  // the stored folder is unusable. It tries to mount the remotes before it checks those folders,
  // so that one lying on a remote can pass.
  dajConfig();
  list_left = FileList::make(*leftStart);
  list_right = FileList::make(*rightStart);
  arrow = host::Pixmap::make();
  makeLabels({"info", "leftPath", "rightPath", "anim"});
  onLayoutFinish("layoutFinished");
  onClose("_ZEKmain__onClose");

  cacheDialog = opener.makeDialog<host::MessageDialog>("ZEKMessage");
  cacheDialogPopUP = opener.makeDialog<host::Dialog>("ZEKpopUpMenu");
  cacheDialogFileInfo = opener.makeDialog<host::Dialog>("FileInfo");
  cacheDialogArchiverViewer = opener.makeDialog<host::Dialog>("ArchiveViewer");
  cacheDialogDownload = opener.makeDialog<host::Dialog>("ZEKWorkingTicker");
}

void ZEKmain::layoutFinished() {
  png1 = "copy.png";
  // The later call wins, so the screen opens with the left pane active. activate() also sets the
  // list members that the key handlers read.
  keyRight();
  keyLeft();
  arrow->setPicture(
      host::Picture::load(pluginFile("/skin/images/left-right.png"), host::Picture::Cache::use));
  setTitle(pluginName());

  if (const auto& failure = *mountFailure) {
    tell(tr("Cloud"), tr("Not every cloud remote could be mounted") + ":\n" + *failure,
         host::icon::kError);
  } else if (py::global("size_width").as<int>() < sys::kFullHd.width) {
    // The hint takes no keys: the panes work beneath it, and cancel() removes it.
    constexpr std::chrono::seconds kHintTime{7};
    cacheDialog->show(kHintTime, tr("Skin Info"),
                      tr("For the best view of") + " " + pluginName() + " " +
                          tr("please install some of FullHD skins"),
                      host::icon::kInformation, false);
  }
  anim->instance().hide();
}

void ZEKmain::closing() {
  // Selecting a pane can arm the label's timer again, so stopScrolling() has to come after this.
  keyLeft();
  stopScrolling();
  storeFolders();
  releaseDialogs();
  if (playedLink.exists()) playedLink.erase();
}

// One press of EXIT takes the hint away, though an image may give cancel twice for it.
void ZEKmain::cancel() {
  if (!cacheDialog->dismiss()) return close();
  actions->forgetKeyDown();
}

}  // namespace zek::files
