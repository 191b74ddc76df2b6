// The inline dialogs besides the message: pop-up menu, file information, archive content.
#include "main/browser/zekmain.h"
#include "system/text.h"

namespace zek::files {

void ZEKmain::ZEKdialogPopUpMenuStart(const py::Object& rows, const py::Object& text_in_rows,
                                      const py::Object& height, const py::Object& width,
                                      const py::Object& pos_left, const py::Object& pos_top,
                                      const py::Object& width_offset) {
  giveKeysTo(*cacheDialogPopUP, *dialog_popup_menu);
  cacheDialogPopUP->start(rows, text_in_rows, height, width, pos_left, pos_top, width_offset);
}

void ZEKmain::ZEKdialogPopUpMenuStop() { closeDialog(*cacheDialogPopUP, *dialog_popup_menu); }

void ZEKmain::showPopUp(const PopUp& menu) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const MenuRow& row : menu.rows) {
    // A catalogue translates the empty text into its own header.
    const bool separator = *row.label == '\0';
    rows.emplace_back(separator ? "" : row.prefix + tr(row.label) + row.suffix, row.key);
  }
  ZEKdialogPopUpMenuStart(rows.size(), rows, menu.rowHeight,
                          menu.width ? py::Object(menu.width) : "auto",
                          menu.left ? py::Object(menu.left) : "center", "center", menu.widthOffset);
}

void ZEKmain::ZEKdialogFileInfoStart(const std::string& filename, bool useWebInfo,
                                     const std::string& fileExtension) {
  giveKeysTo(*cacheDialogFileInfo, *dialog_file_info);
  // The extension is only shown, and may be a whole path, whose bytes a widget need not take.
  cacheDialogFileInfo->start(filename, useWebInfo, sys::validText(fileExtension));
}

void ZEKmain::ZEKdialogFileInfoStop() { closeDialog(*cacheDialogFileInfo, *dialog_file_info); }

void ZEKmain::ZEKdialogArchiverViewerStart(const std::string& filename, const std::string& mode) {
  if (refusesToOpen(filename)) return;  // its tool runs while the event loop waits
  giveKeysTo(*cacheDialogArchiverViewer, *dialog_archive_viewer);
  cacheDialogArchiverViewer->start(filename, mode);
}

void ZEKmain::ZEKdialogArchiverViewerStop() {
  closeDialog(*cacheDialogArchiverViewer, *dialog_archive_viewer);
}

bool ZEKmain::isChoosingAction() const { return dialog_popup_menu->enabled() || isAsking(); }

bool ZEKmain::isBusyWithOtherThanMessage() const {
  return isCovered() || dialog_popup_menu->enabled() || dialog_file_info->enabled() ||
         dialog_archive_viewer->enabled();
}

void ZEKmain::releaseDialogs() {
  session->deleteDialog(cacheDialog);
  session->deleteDialog(cacheDialogPopUP);
  session->deleteDialog(cacheDialogFileInfo);
  session->deleteDialog(cacheDialogArchiverViewer);
  // A running job needs its dialog to the end, and is then the last to hold it.
  if (!isJobRunning()) session->deleteDialog(cacheDialogDownload);
}

}  // namespace zek::files
