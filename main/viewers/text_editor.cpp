// The screen that shows a text file and edits it line by line.
#include <utility>

#include "main/dialog_screen.h"
#include "main/package.h"
#include "main/screens.h"
#include "main/viewers/text_file.h"
#include "python/class.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"

namespace zek::files {
namespace {

using host::tr;

// `vrati` ("give back") is what the keyboard answered.
class ZEKPreviewTextFile : public DialogScreen {
 public:
  using DialogScreen::DialogScreen;

  // Order matters here: `lines` has to exist before the widget is made from it and before
  // openFile, which fills that same list in place. The key map names methods by string, so each
  // name must match one registered in defineZEKPreviewTextFile.
  void init(const host::Session& opener, const std::string& filename) {
    initScreen(opener, "ZEKPreviewTextFile_FAKEEEEEE");  // in no skin, so that ours is used
    file_name = filename;
    makeMessageKeyMap();
    actions = keyMap({"OkCancelActions", "WizardActions", "ColorActions", "NumberActions",
                      "MenuActions", "KeyboardInputActions", "SetupActions"},
                     {{"ok", "editLine"},
                      {"green", "editLine"},
                      {"red", "deleteLine"},
                      {"yellow", "insertBefore"},
                      {"blue", "insertAfter"},
                      {"cancel", "cancel"}});
    lines = py::Object::list({});
    rows = host::MenuList::make(lines);
    IsChanged = false;
    samoFileName = "";
    makeLabel("key_red", tr("Delete line"));
    makeLabel("key_green", tr("Edit line"));
    makeLabel("key_yellow", tr("Insert before"));
    makeLabel("key_blue", tr("Insert after"));
    // Python stores a method written `__onClose` in this class under this mangled name; it is
    // spelled out in full here and where the method is registered.
    onClose("_ZEKPreviewTextFile__onClose");
    cacheDialog = opener.makeDialog<host::MessageDialog>("ZEKMessage");
    openFile(filename);
  }

  // May fail partway: the lines read up to then stay listed, but the title and `samoFileName` are
  // not set, and `readCompletely` stays false, which makes save() refuse. The stamp is taken
  // before the text is read, so it is kept even when decoding fails.
  void openFile(const std::string& fx) {
    Seen seen;
    readCompletely = sys::attempt([&] { readLines(fx, lines, seen); });
    seenFile = py::Boxed<Seen>::make(seen);
    if (!*readCompletely) return;
    samoFileName = sys::baseName(fx);
    setTitle(*samoFileName);
  }

  void deleteLine() {
    sys::attempt([&] {  // fails on an empty list
      lineNumber = rows->selectedIndex();
      lines->deleteItem(lineNumber);
      rows->setList(lines);
      // Set last, so that a deletion that throws does not make cancel() ask about saving.
      IsChanged = true;
    });
  }

  void editLine() {
    sys::attempt([&] {  // fails on an empty list
      // Kept for editLineReturn, which replaces the line at this index once the keyboard has
      // answered.
      lineNumber = rows->selectedIndex();
      // Lines are held with their line end, the keyboard gets them without: "abc\n" is offered as
      // "abc", and an answer of "abd" is stored as "abd\n".
      oldText = lines->item(lineNumber).call("removesuffix", "\n").str();
      session->openKeyboard(method("editLineReturn"), tr("Edit Line"), *oldText);
    });
  }

  // No answer, an empty one or the old text leaves the line as it was, so editing cannot empty a
  // line.
  void editLineReturn(const py::Object& vrati) {
    newText = vrati;
    if (!vrati.isTrue() || vrati.equals(oldText)) return;
    IsChanged = true;
    reportingFailure("editLineReturn", [&] { lines->setItem(lineNumber, vrati.str() + "\n"); });
  }

  // The two differ only in the offset: with row 2 selected, the new line goes in at index 2 or at
  // index 3.
  void insertBefore() { askForLine("insertBeforeReturn"); }
  void insertAfter() { askForLine("insertAfterReturn"); }
  void insertBeforeReturn(const py::Object& vrati) { insert(vrati, 0, "insertBeforeReturn"); }
  void insertAfterReturn(const py::Object& vrati) { insert(vrati, 1, "insertAfterReturn"); }

  void cancel() {
    if (!*IsChanged) return close();
    ask(tr("Confirm Save"), tr("Would you like to save") + " " + *samoFileName + "?");
  }

  // Only the reply to cancel()'s question goes further; dismissing an error message leaves the
  // editor open. "No" closes without saving. If saving fails, the editor stays open with
  // `IsChanged` still set, so the next cancel() asks again.
  void ZEKdialogResponse() {
    const bool yes = cacheDialog->confirmed();
    const bool wasQuestion = isAsking();
    ZEKdialogStop();
    if (!wasQuestion) return;
    if (const auto failure = yes ? sys::failureOf([&] { save(); }) : std::nullopt) {
      return showError(*failure);
    }
    close();
  }

 private:
  void askForLine(const char* callback) {
    if (lines->size() > 0) session->openKeyboard(method(callback), tr("Insert new line"), "");
  }

  void insert(const py::Object& vrati, int offset, const char* caller) {
    // Read as the answer comes, not as the keyboard opens, unlike in editLine.
    lineNumber = rows->selectedIndex();
    if (!vrati.isTrue()) return;
    reportingFailure(caller, [&] {
      lines->call("insert", *lineNumber + offset, vrati.str() + "\n");
      IsChanged = true;
    });
  }

  // Runs the change and keeps its exception from reaching the caller: the text goes to the log
  // under the method's name, and to the user.
  void reportingFailure(const char* caller, const std::function<void()>& change) {
    if (const auto failure = sys::failureOf(change)) {
      py::print(pluginName() + " --main--ZEKPreviewTextFile--" + caller + ": " + *failure);
      showError(*failure);
    }
  }

  void save() {
    // Writing a list that was cut short would lose the rest of the file.
    if (!*readCompletely) throw std::runtime_error(tr("The file could not be read completely."));
    const std::string path = *file_name;
    const auto [now, writable] =
        py::unlocked([&] { return std::pair(stampOf(path), sys::isWritable(path)); });
    // Another program's change is not lost unseen. Once told, the user may save over it. A file
    // that has gone holds nothing to lose: it is written again.
    Seen& seen = seenFile->value();
    // If 120 bytes were seen and the file now has 150, this save stops but remembers 150; the next
    // one passes unless the file changes again.
    if (now && now != seen) {
      seen = now;
      throw std::runtime_error(tr("The file has changed since it was opened."));
    }
    // A file that may not be written gets no backup either; saving it tells why. A backup that
    // cannot be made costs no more than itself.
    if (writable && setting("makeBackupFileOnEdit").value().isTrue()) {
      if (const auto failure = sys::failureOf([&] { backUp(path); })) {
        py::print(pluginName() + " --main--ZEKPreviewTextFile--backUp: " + *failure);
      }
    }
    // Comes after the backup, which has to copy the old content. The new stamp keeps our own write
    // from counting as another program's change.
    seen = writeLines(path, lines);
  }

  Attribute<std::string> file_name{this, "file_name"};
  Attribute<std::string> samoFileName{this, "samoFileName"};  // "only the file's name"
  Attribute<py::Object> lines{this, "list"};
  Item<host::MenuList> rows{this, "list"};
  Attribute<bool> IsChanged{this, "IsChanged"};
  Attribute<int> lineNumber{this, "lineNumber"};
  Attribute<std::string> oldText{this, "oldText"};
  Attribute<py::Object> newText{this, "newText"};
  Attribute<bool> readCompletely{this, "_zek_read_completely"};
  Attribute<py::Boxed<Seen>> seenFile{this, "_zek_seen_file"};  // as last read or written
};

}  // namespace

void defineZEKPreviewTextFile() {
  using Editor = ZEKPreviewTextFile;
  py::Class<Editor>("ZEKPreviewTextFile", py::global("Screen"),
                    host::skinAttributes(pluginFile("/skin/zekpreviewtext_1080.xml")))
      .def("__init__", &Editor::init, "session", "filename")
      .def("_ZEKPreviewTextFile__onClose", &Editor::doNothing)
      .def("cancel", &Editor::cancel)
      .def("openFile", &Editor::openFile, "fx")
      .def("editLine", &Editor::editLine)
      .def("editLineReturn", &Editor::editLineReturn, "vrati")
      .def("deleteLine", &Editor::deleteLine)
      .def("insertBefore", &Editor::insertBefore)
      .def("insertBeforeReturn", &Editor::insertBeforeReturn, "vrati")
      .def("insertAfter", &Editor::insertAfter)
      .def("insertAfterReturn", &Editor::insertAfterReturn, "vrati")
      .def("ZEKdialogStart", &Editor::ZEKdialogStart, "duration", "title", "message",
           "ikona"_a = "question", "red"_a = false, "YesNo"_a = false)
      .def("ZEKdialogStop", &Editor::ZEKdialogStop)
      .def("ZEKdialogResponse", &Editor::ZEKdialogResponse)
      .define();
}

}  // namespace zek::files
