// Looking at an item's properties.
#include "main/browser/zekmain.h"
#include "main/logic/commands.h"
#include "system/errors.h"
#include "system/path.h"

namespace zek::files {
namespace {

// What follows the last "." anywhere in the path, or else the whole path, in lower case. So the
// name without a dot in a folder with one gives the rest of the path: "my.folder/readme" gives
// "folder/readme".
std::string typeInPath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::string type = dot == std::string::npos ? path : path.substr(dot + 1);
  return py::Object(type).call("lower").str();
}

}  // namespace

void ZEKmain::Info() {
  OptionalText path = ACTIVE_LIST->selectedPath();
  if (!path || !ACTIVE_LIST->getCurrentDirectory()) return;
  const std::string type = ACTIVE_LIST->canDescent() ? "" : typeInPath(*path);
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
