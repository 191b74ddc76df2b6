// The actions that ask for a name: rename, new folder, new file.
#include <initializer_list>

#include "main/browser/zekmain.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"

namespace zek::files {
namespace {

// Renames an item or makes a folder or file under a name typed on the keyboard. Each action first
// checks that the source is writable, then opens the keyboard with the name of the method that
// takes the answer. That method gives up on an empty name, does the work through
// failureOfMaking(), shows any failure and refreshes both panes either way. A rename carries its
// path, preset name and row across the wait in members.
struct Explanation {
  const char* errorMark;
  const char* text;
};

// The first explanation whose mark is in the error's text, or else that text.
std::string explained(const std::string& error, std::initializer_list<Explanation> explanations) {
  for (const auto& [mark, text] : explanations) {
    if (sys::contains(error, mark)) return tr(text);
  }
  return error;
}

}  // namespace

bool ZEKmain::requireWritableSource() {
  const bool writable = SOURCELIST->isWritable();
  if (!writable) showError(tr("Source folder is read-only."));
  return writable;
}

void ZEKmain::askForName(const char* callback, const std::string& preset) {
  session->openKeyboard(method(callback), tr("Name"), preset);
}

// Gives none on success, or else the error's text. The name is appended directly, so the folder
// has to end in a slash: "/tmp/" and "a" make "/tmp/a".
OptionalText ZEKmain::failureOfMaking(const std::string& name,
                                      const std::function<void(const std::string&)>& make) const {
  return sys::failureOf([&] {
    const OptionalText folder = ACTIVE_LIST->getCurrentDirectory();
    // The list of storage devices has no folder, so this turns it into an ordinary failure for the
    // caller to show.
    if (!folder) throw sys::OsError(ENOENT, {name});
    py::unlocked([&] { make(*folder + name); });
  });
}

void ZEKmain::startRename() {
  const OptionalText path = ACTIVE_LIST->selectedPath();
  if (!requireWritableSource() || !path) return;
  // A folder's path may end in a slash: "/media/hdd/film/" is kept as "/media/hdd/film", and the
  // keyboard is preset with "film".
  fajl_ili_folder = sys::withoutTrailingSlashes(*path);
  temp_name = sys::baseName(*fajl_ili_folder);
  renameItem();
}

void ZEKmain::renameItem() {
  old_index = ACTIVE_LIST->getSelectionIndex();
  askForName("renameReturn", *temp_name);
}

void ZEKmain::renameReturn(const py::Object& vrati) {
  std::string name = host::typedText(vrati);
  if (name.empty()) return;
  const std::string from = *fajl_ili_folder;
  // The keyboard cannot hold stray bytes. A name that comes back untouched keeps them.
  if (name == sys::validText(sys::baseName(from))) name = sys::baseName(from);

  if (const auto failure = failureOfMaking(name, [&](auto& to) { sys::renameItem(from, to); })) {
    showError(explained(*failure,
                        {{"Errno 16", "Not allowed on mounted folder/drive."},
                         {"Errno 5", "You don't have permission to rename on this location."}}));
  }
  doRefresh();
  // Returns to the old row, not to the new name. If the refresh sorts the renamed item elsewhere,
  // another item is selected, and the label has to be set afresh for whatever is there now.
  ACTIVE_LIST->moveToIndex(*old_index);
  followSelection();
}

void ZEKmain::startNewFolder() {
  if (requireWritableSource()) mk_dir();
}

void ZEKmain::mk_dir() { askForName("makedirReturn", ""); }

void ZEKmain::makedirReturn(const py::Object& vrati) {
  const std::string name = host::typedText(vrati);
  if (name.empty()) return;
  if (const auto failure = failureOfMaking(name, [](auto& path) { sys::makeFolder(path, 0755); })) {
    showError(explained(
        *failure, {{"Errno 5", "You don't have permission to make folder on this location."}}));
  }
  doRefresh();
}

void ZEKmain::startNewFile() {
  if (requireWritableSource()) mk_file();
}

void ZEKmain::mk_file() { askForName("makeFileReturn", ""); }

void ZEKmain::makeFileReturn(const py::Object& vrati) {
  const std::string name = host::typedText(vrati);
  if (name.empty()) return;
  // Two empty lines, because the editor can only insert next to a line.
  if (const auto failure =
          failureOfMaking(name, [](auto& path) { sys::createFile(path, "\n\n"); })) {
    showError(*failure);
  }
  doRefresh();
}

}  // namespace zek::files
