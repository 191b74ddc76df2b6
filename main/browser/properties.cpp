// Looking at an item's properties.
#include "main/browser/zekmain.h"
#include "main/logic/commands.h"
#include "system/errors.h"
#include "system/path.h"

namespace zek::files {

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

}  // namespace zek::files
