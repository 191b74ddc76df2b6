// What the screen is made of, and how it opens and closes.
#include <chrono>

#include "main/browser/zekmain.h"
#include "main/rclone.h"
#include "python/class.h"

namespace zek::files {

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
       {"nextBouquet", "pageDown"},
       {"prevBouquet", "pageUp"},
       {"upUp", "pageUp"},
       {"downUp", "pageDown"},
       {"pageUp", "pageUp"},
       {"pageDown", "pageDown"},
       {"info", "Info"},
       {"yellow", "restartMe"}},
      kScreenPriority, kContextActionMap);
  hintTakenBy = py::Object();
  hintTakenAt = 0.0;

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
  keyRight();
  keyLeft();
  arrow->setPicture(
      host::Picture::load(pluginFile("/skin/images/left-right.png"), host::Picture::Cache::use));
  setTitle(pluginName());

  // The hint takes no keys: the panes work beneath it, and cancel() removes it.
  if (py::global("size_width").as<int>() < sys::kFullHd.width) {
    constexpr std::chrono::seconds kHintTime{7};
    cacheDialog->show(kHintTime, tr("Skin Info"),
                      tr("For the best view of") + " " + pluginName() + " " +
                          tr("please install some of FullHD skins"),
                      host::icon::kInformation, false);
  }
  anim->instance().hide();
}

void ZEKmain::closing() {
  keyLeft();
  stopScrolling();
  storeFolders();
  releaseDialogs();
  if (playedLink.exists()) playedLink.erase();
}

namespace {

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// One press of EXIT takes the hint away. An image may give cancel twice for it, through two
// contexts of the map: one as the key goes down, the other as it comes up, which it does only
// before the press counts as long. That second half closes nothing.
void ZEKmain::cancel() {
  constexpr double kLongPressSeconds = 1.0;
  const py::Object context = contextOfLastAction(*actions);
  if (cacheDialog->dismiss()) {
    hintTakenBy = context;
    hintTakenAt = secondsNow();
    return;
  }
  const py::Object takenBy = *hintTakenBy;
  hintTakenBy = py::Object();
  const bool isSecondHalf = !takenBy.isNone() && !context.isNone() && !takenBy.equals(context) &&
                            secondsNow() - *hintTakenAt < kLongPressSeconds;
  if (!isSecondHalf) close();
}

// A key map that notes the context through which its last action came, for cancel above.
void defineContextActionMap() {
  py::Class<ActionMap>(kContextActionMap, py::global("ActionMap"))
      .def("action", {"context", "action"},
           [](py::Values values) {
             values[0].setAttr(kContextOfLastAction, values[1]);
             return py::global("ActionMap").attr("action")(values[0], values[1], values[2]);
           })
      .define();
}

py::Object contextOfLastAction(const ActionMap& map) {
  return map.object().hasAttr(kContextOfLastAction) ? map.object().attr(kContextOfLastAction)
                                                    : py::Object();
}

}  // namespace zek::files
