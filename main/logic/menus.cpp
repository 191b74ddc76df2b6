/*
 * Builds the pop-up menus as plain data: rows of a label and a key, with the sizes of the menu.
 * Only the context menu depends on the state of the panes, and the archive menu on the active
 * side; the others are fixed. The keys must match what the code acting on them expects:
 * permissionCommand, for example, knows "444" but returns nothing for a key it does not list.
 */
#include "main/logic/menus.h"

namespace zek::files {
namespace {

// A row with neither label nor key, used to set groups apart.
constexpr MenuRow kSeparator{};
constexpr MenuRow kAbout{"About", "about"};
constexpr MenuRow kCopy{"Copy", "copy"};
constexpr MenuRow kDelete{"Delete", "delete"};
constexpr MenuRow kEditSource{"Edit source", "edit_source"};
constexpr MenuRow kMakeNew{"Make new", "make_new", "..."};
constexpr MenuRow kMove{"Move", "move"};
constexpr MenuRow kOpenAsText{"Open as Text", "open_as_text"};
constexpr MenuRow kPermissions{"Set Permissions", "set_permission", "..."};
constexpr MenuRow kProperties{"Properties", "properties"};
constexpr MenuRow kRefresh{"Refresh", "refresh"};
constexpr MenuRow kRemoveSource{"Remove source", "remove_source"};
constexpr MenuRow kRename{"Rename", "rename"};
constexpr MenuRow kSettings{"Settings", "settings"};
constexpr MenuRow kSize{"Calculate Size", "calculate_folder_size"};

std::vector<MenuRow> contextRows(const PaneState& state) {
  // The rows for an ordinary item, without Copy and Move, which need a folder in the other pane as
  // well.
  std::vector<MenuRow> itemRows{kDelete,     kRename,      kMakeNew,  kOpenAsText,
                                kSeparator,  kPermissions, kSize,     kRefresh,
                                kProperties, kSeparator,   kSettings, kAbout};
  // Tested first, because a remote's row also meets the later test for a pane without a folder,
  // which would drop Edit source and Remove source.
  if (!state.showsFolder && state.onRemote) {
    return {kEditSource, kRemoveSource, kRefresh, kSize, kSettings, kAbout};
  }
  // With no folder in the other pane there is nowhere to copy or move to. The first row also loses
  // what acts on a single item, such as Delete and Rename.
  if (state.showsFolder && !state.otherShowsFolder) {
    if (!state.onFirstRow) return itemRows;
    return {kMakeNew, kSize, kRefresh, kProperties, kSeparator, kSettings, kAbout};
  }
  // Must precede the next test, which would offer Calculate Size on this row too.
  if (state.onAddSourceRow) return {kRefresh, kSettings, kAbout};
  if (!state.showsFolder) return {kRefresh, kSize, kSettings, kAbout};
  if (state.onFirstRow) return {kMakeNew, kSize, kRefresh, kSeparator, kSettings, kAbout};
  // Here both panes show folders and the cursor is on an item. The menu grows from 12 rows to 14
  // and starts with Copy, Move, Delete.
  itemRows.insert(itemRows.begin(), {kCopy, kMove});
  return itemRows;
}

// The left arrow goes into the fourth field and the right one into the third, which elsewhere
// holds what follows a label, such as "...".
MenuRow pointingTo(Side side, const char* label, const char* key) {
  return side == Side::left ? MenuRow{label, key, "", "<---    "} : MenuRow{label, key, "    --->"};
}

}  // namespace

PopUp contextMenu(const PaneState& state) {
  // The menu lies on the side of the active pane: at a width of 600 it spans 150 to 750 or 1200 to
  // 1800.
  return {.rows = contextRows(state),
          .width = 600,
          .rowHeight = 60,
          .left = state.side == Side::left ? 150 : 1200};
}

// "kompresija" is Croatian for compression.
PopUp archiveMenu(Side active) {
  // The arrows point at the pane that receives the files. With the right pane active, the source
  // row points right and the target row left.
  const Side other = active == Side::left ? Side::right : Side::left;
  return {
      .rows = {{"Preview content", "kompresija_preview_files"},
               pointingTo(active, "Extract to source folder",
                          "kompresija_extract_to_source_folder"),
               pointingTo(other, "Extract to target folder", "kompresija_extract_to_target_folder"),
               {"Extract to tmp folder", "kompresija_extract_to_tmp_folder"},
               {"Extract to root folder", "kompresija_extract_to_root_folder"}},
      .widthOffset = 300};
}

PopUp addSourceMenu() {
  return {
      .rows = {{"Local network", "add_local_network_path", " (NFS/Samba)"},
               {"Remote network", "add_remote_network_path", " (https, (s)ftp, WebDEV, mega...)"}},
      .widthOffset = 250};
}

PopUp informationMenu() {
  return {.rows = {{"Regular File/Folder Info", "get_regular_file_info"},
                   {"Metadata Info", "get_metadata_file_info"}},
          .widthOffset = 200};
}

PopUp makeNewMenu() {
  return {.rows = {{"New folder", "make_new_folder"}, {"New file", "make_new_file"}},
          .widthOffset = 200};
}

PopUp permissionMenu() {
  // Tells the user that the change goes down through the whole folder, as permissionCommand runs
  // chmod and chown with -R. The two ownership rows also set mode 777.
  constexpr const char* kRecursive = " (-R)";
  return {.rows = {{"Set 444 Permission", "444", kRecursive},
                   {"Set 644 Permission", "644", kRecursive},
                   {"Set 755 Permission", "755", kRecursive},
                   {"Set 777 Permission", "777", kRecursive},
                   {"Set Ownership to all users", "ownership_to_all_users", kRecursive},
                   {"Set Ownership to root user", "ownership_to_root_user", kRecursive}},
          .widthOffset = 200};
}

// Shares its second row with the context menu, so both carry the key "open_as_text".
PopUp scriptMenu() { return {.rows = {{"Run script", "run_script"}, kOpenAsText}, .width = 500}; }

}  // namespace zek::files
