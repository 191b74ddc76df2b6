// The pop-up menus of the file manager: their rows, and where they open.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zek::files {

// The name of the row that adds a source ("add new source") in the list of storage devices.
constexpr const char* kAddSourceRow = "dodaj_novi_izvor";

enum class Side { left, right };

// The label is translated; what stands before and after it is not. All empty is a separator.
struct MenuRow {
  const char* label = "";
  const char* key = "";
  const char* suffix = "";
  const char* prefix = "";
};

// A menu is centred vertically. Measures are in pixels.
struct PopUp {
  std::vector<MenuRow> rows;
  int widthOffset = 0;
  std::optional<int> width{};  // none: as wide as the labels, plus the offset
  int rowHeight = 70;
  std::optional<int> left{};  // none: centred
};

// What the context menu depends on.
struct PaneState {
  Side side = Side::left;
  bool showsFolder = true;       // rather than the list of storage devices
  bool otherShowsFolder = true;  // the same of the other pane
  bool onFirstRow = false;
  bool onAddSourceRow = false;
  bool onRemote = false;
};

PopUp contextMenu(const PaneState& state);
PopUp archiveMenu(Side active);
PopUp addSourceMenu();
PopUp informationMenu();
PopUp makeNewMenu();
PopUp permissionMenu();
PopUp scriptMenu();

}  // namespace zek::files
