// The context menu, what each row of any menu does, and what each "yes" does.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "main/browser/zekmain.h"
#include "system/process.h"

namespace zek::files {
namespace {

// One row of a dispatch table. Lambdas without captures and instances of invoke both convert to
// this plain function pointer, which lets the tables be constexpr.
struct Action {
  std::string_view key;
  void (*run)(ZEKmain& self);
};

// Compares exactly, so the caller must bring the key in lower case, as the tables have it. The
// result points into the caller's static table; null means that the key has no action there.
const Action* find(std::span<const Action> actions, const std::string& key) {
  const auto found = std::ranges::find(actions, key, &Action::key);
  return found != actions.end() ? &*found : nullptr;
}

// Makes a plain function out of a member function that takes nothing and returns nothing. The
// action therefore learns which row was chosen only from the object, as startJob does from
// popup_response1.
template <void (ZEKmain::*member)()>
void invoke(ZEKmain& self) {
  (self.*member)();
}

}  // namespace

void ZEKmain::Menu() {
  // The arrow points from the active side to the other one. startJob later passes it to the job
  // dialog.
  png1 = activeSide() == Side::left ? "right.png" : "left.png";
  showPopUp(contextMenu({
      .side = activeSide(),
      .showsFolder = ACTIVE_LIST->getCurrentDirectory().has_value(),
      .otherShowsFolder = TARGETLIST->getCurrentDirectory().has_value(),
      .onFirstRow = ACTIVE_LIST->getSelectionIndex() == 0,
      .onAddSourceRow = ACTIVE_LIST->getFilename() == kAddSourceRow,
      .onRemote = readRemotesAndFindSelected(),
  }));
}

void ZEKmain::ZEKdialogPopUpMenuResponse() {
  // These run even while a job is going on, because this table is searched before requireNoJob is
  // asked.
  static constexpr auto kAnyTime = std::to_array<Action>({
      {"open_as_text", invoke<&ZEKmain::openAsText>},
      {"make_new", [](ZEKmain& self) { self.showPopUp(makeNewMenu()); }},
      {"make_new_folder", invoke<&ZEKmain::startNewFolder>},
      {"make_new_file", invoke<&ZEKmain::startNewFile>},
      {"settings", invoke<&ZEKmain::config>},
      {"about", invoke<&ZEKmain::About>},
      {"refresh", invoke<&ZEKmain::doRefresh>},
      {"properties", invoke<&ZEKmain::Info>},
      {"add_local_network_path", [](ZEKmain& self) { self.session->open("AutoMountEdit", ""); }},
      {"add_remote_network_path", invoke<&ZEKmain::addRemoteSource>},
      {"remove_source", invoke<&ZEKmain::askToRemoveSource>},
      {"edit_source", invoke<&ZEKmain::editSource>},
      {"run_script", invoke<&ZEKmain::runScript>},
      {"get_regular_file_info", invoke<&ZEKmain::showFileInfo>},
      {"get_metadata_file_info", invoke<&ZEKmain::showMediaInfo>},
      {"kompresija_preview_files", invoke<&ZEKmain::previewArchive>},
      {"kompresija_extract_to_target_folder",
       [](ZEKmain& self) { self.extractTo(self.TARGETLIST->getCurrentDirectory()); }},
      {"kompresija_extract_to_source_folder",
       [](ZEKmain& self) { self.extractTo(self.ACTIVE_LIST->getCurrentDirectory()); }},
      {"kompresija_extract_to_tmp_folder", [](ZEKmain& self) { self.extractTo("/tmp/"); }},
      {"kompresija_extract_to_root_folder", [](ZEKmain& self) { self.extractTo("/"); }},
      {"set_permission", [](ZEKmain& self) { self.showPopUp(permissionMenu()); }},
      {"444", invoke<&ZEKmain::changePermissions>},
      {"644", invoke<&ZEKmain::changePermissions>},
      {"755", invoke<&ZEKmain::changePermissions>},
      {"777", invoke<&ZEKmain::changePermissions>},
      {"ownership_to_all_users", invoke<&ZEKmain::changePermissions>},
      {"ownership_to_root_user", invoke<&ZEKmain::changePermissions>},
  });
  // These wait until no job runs. For copy, move and delete, askAboutJob only asks; the key stays
  // in popup_response1, and after a "yes" ZEKdialogResponse finds startJob by the same key.
  static constexpr auto kBetweenJobs = std::to_array<Action>({
      {"copy", invoke<&ZEKmain::askAboutJob>},
      {"move", invoke<&ZEKmain::askAboutJob>},
      {"delete", invoke<&ZEKmain::askAboutJob>},
      {"calculate_folder_size", invoke<&ZEKmain::startMeasuring>},
      {"rename", invoke<&ZEKmain::startRename>},
  });

  // If reading the row fails below, the key of an earlier choice must not remain for
  // ZEKdialogResponse to act on. The empty key is in none of the tables.
  popup_response1 = "";
  const py::Object row = cacheDialogPopUP->response();
  popup_response = row.item(0).call("lower").str();
  popup_response1 = row.item(1).call("lower").str();
  popup_response2 = row.item(2).call("lower").str();
  // Closed before the action runs, since an action such as make_new or set_permission opens its
  // own menu in the same dialog, and closing later would take that one away.
  ZEKdialogPopUpMenuStop();

  if (const Action* action = find(kAnyTime, *popup_response1)) return action->run(*this);
  // requireNoJob has told the user by itself when it returns false.
  if (!requireNoJob()) return;
  if (const Action* action = find(kBetweenJobs, *popup_response1)) action->run(*this);
}

void ZEKmain::askToConfirm(const char* pendingKey, const std::string& title,
                           const std::string& question, const char* icon) {
  // Replaces the key of the menu row, so that a "yes" leads to the action of this question. The
  // key must be in the table of ZEKdialogResponse, or the "yes" merely closes the dialog.
  popup_response1 = pendingKey;
  ask(title, question, icon);
}

// Each action closes the question itself, or puts an error in its place.
void ZEKmain::ZEKdialogResponse() {
  static constexpr auto kConfirmed = std::to_array<Action>({
      {"remove_source", invoke<&ZEKmain::removeSource>},
      {"prevelik_file", invoke<&ZEKmain::openLargeText>},  // "file too large"
      {"install_rclone", [](ZEKmain& self) { self.install("rclone"); }},
      {"install_mediainfo", [](ZEKmain& self) { self.install("mediainfo"); }},
      {"install_ipk", [](ZEKmain& self) { self.install(sys::shellWord(*self.ipk)); }},
      {"copy", invoke<&ZEKmain::startJob>},
      {"move", invoke<&ZEKmain::startJob>},
      {"delete", invoke<&ZEKmain::startJob>},
  });

  // Without a "yes", or with no key stored yet, the key is not read at all and the dialog just
  // closes. The same happens to a key that has no action in the table.
  const bool pending = cacheDialog->confirmed() && popup_response1.exists();
  const Action* action = pending ? find(kConfirmed, *popup_response1) : nullptr;
  if (action == nullptr) return ZEKdialogStop();
  action->run(*this);
}

// The package is passed on as it comes, so a caller quotes a path beforehand, as install_ipk does;
// the other two are fixed names.
void ZEKmain::install(const std::string& package) {
  // Closes the question first, as the actions behind a "yes" have to do themselves.
  ZEKdialogStop();
  InstallNesto = Installer::make(session, package);
  InstallNesto->installRST();
}

}  // namespace zek::files
