// Moving between panes, rows and folders, and the path labels that follow.
#include "main/browser/zekmain.h"
#include "main/logic/path_label.h"
#include "system/errors.h"

namespace zek::files {

py::Object truncatePath(const py::Object& path, const host::Label& label) {
  py::Object result = path;
  sys::attempt([&] {
    const std::string tidy = tidyPath(path.as<std::string>());
    result = tidy;
    result = shortenedPath(tidy, label.instance().size().width,
                           [&](const std::string& text) { return label.measure(text); });
  });
  return result;
}

Side ZEKmain::activeSide() const { return *AKTIVNALISTA == "left" ? Side::left : Side::right; }

void ZEKmain::activate(Side side) {
  const bool left = side == Side::left;
  list_left->selectionEnabled(left);
  list_right->selectionEnabled(!left);
  SOURCELIST = left ? *list_left : *list_right;
  TARGETLIST = left ? *list_right : *list_left;
  ACTIVE_LIST = *SOURCELIST;
  AKTIVNALISTA = left ? "left" : "right";
  followSelection();
  showPaths(side);
}

// Shortened labels are set from the given side, plain ones always from the left.
void ZEKmain::showPaths(Side first) {
  const bool truncates = *truncatesPaths;
  const auto show = [&](const FileList& pane, const host::Label& label) {
    const OptionalText folder = pane.getCurrentDirectory();
    const OptionalText shown = truncates ? truncatePath(folder, label).as<OptionalText>() : folder;
    label.setText(shown.value_or(""));  // the list of storage devices has no folder to show
  };
  if (truncates && first == Side::right) {
    show(*list_right, *rightPath);
    show(*list_left, *leftPath);
  } else {
    show(*list_left, *leftPath);
    show(*list_right, *rightPath);
  }
}

void ZEKmain::followSelection() { start_animate(ACTIVE_LIST->getFilename()); }

void ZEKmain::keyLeft() { activate(Side::left); }

void ZEKmain::keyRight() { activate(Side::right); }

void ZEKmain::keyUp() {
  ACTIVE_LIST->up();
  followSelection();
}

void ZEKmain::keyDown() {
  ACTIVE_LIST->down();
  followSelection();
}

void ZEKmain::pageUp() {
  ACTIVE_LIST->pageUp();
  followSelection();
}

void ZEKmain::pageDown() {
  ACTIVE_LIST->pageDown();
  followSelection();
}

// A bouquet key pages once a press. Held, it would page back: on an image whose channel keys give
// nextBouquet as they go down, their repeats come as the opposite page through another context.
void ZEKmain::bouquetUp() {
  pageUp();
  actions->forgetKeyDown();
}

void ZEKmain::bouquetDown() {
  pageDown();
  actions->forgetKeyDown();
}

void ZEKmain::ok() {
  if (ACTIVE_LIST->getFilename() == kAddSourceRow) return addSource();
  if (!SOURCELIST->canDescent()) return onFileAction();
  SOURCELIST->descent();
  doRefresh();
  followSelection();
  showPaths(Side::right);  // whichever side descended
}

void ZEKmain::doRefresh() {
  list_right->refresh();
  list_left->refresh();
}

}  // namespace zek::files
