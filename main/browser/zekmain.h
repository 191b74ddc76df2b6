#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "host/timer.h"
#include "main/dialog_screen.h"
#include "main/logic/menus.h"
#include "main/package.h"
#include "main/plain_names.h"
#include "system/file.h"

namespace zek::files {

using host::tr;
using OptionalText = std::optional<std::string>;

// The path, shortened to the width of the label. Never fails: what cannot be measured comes back.
py::Object truncatePath(const py::Object& path, const host::Label& label);

// The two-pane screen. The public functions are its Python methods; each group is defined in the
// file that its heading names. `vrati` ("give back") is what the keyboard answered.
class ZEKmain : public DialogScreen {
 public:
  using DialogScreen::DialogScreen;

  static constexpr double kJobPollSeconds = 0.5;

  // lifecycle.cpp
  void init(const host::Session& opener);
  void layoutFinished();
  void closing();
  void cancel();

  // settings.cpp
  void dajConfig();  // "get the settings"
  void config();
  static bool is_mounted_safe(const py::Object& path);

  // dialogs.cpp
  void ZEKdialogPopUpMenuStart(const py::Object& rows, const py::Object& text_in_rows,
                               const py::Object& height, const py::Object& width,
                               const py::Object& pos_left, const py::Object& pos_top,
                               const py::Object& width_offset);
  void ZEKdialogPopUpMenuStop();
  void ZEKdialogFileInfoStart(const std::string& filename, bool useWebInfo,
                              const std::string& fileExtension);
  void ZEKdialogFileInfoStop();
  void ZEKdialogArchiverViewerStart(const std::string& filename, const std::string& mode);
  void ZEKdialogArchiverViewerStop();

  // navigation.cpp
  void keyLeft();
  void keyRight();
  void keyUp();
  void keyDown();
  void pageUp();
  void pageDown();
  void bouquetUp();
  void bouquetDown();
  void ok();
  void doRefresh();

  // name_label.cpp
  void start_animate(const OptionalText& text);
  void sleep_animate(double sec, const py::Object& unusedText);
  void animate_text(const py::Object& unusedFlag, const py::Object& unusedText);

  // actions.cpp
  void Menu();
  void ZEKdialogPopUpMenuResponse();
  void ZEKdialogResponse();

  // naming.cpp
  void renameItem();
  void renameReturn(const py::Object& vrati);
  void mk_dir();
  void makedirReturn(const py::Object& vrati);
  void mk_file();
  void makeFileReturn(const py::Object& vrati);

  // jobs.cpp, the body of a worker
  void newRefresh(double seconds);

  // measuring.cpp, the body of a worker
  void calculateSize();

  // open_file.cpp
  void onFileAction();
  py::Object tryOpenMP(const py::Object& unusedNoCreate);
  py::Object addFile(const OptionalText& file, bool doPlay, const std::string& naslov);
  static int whichPlayer();

  // properties.cpp
  void Info();

  // archives.cpp
  void extract(const py::Object& filename, const py::Object& target);
  void run_after();
  void extractionClosed(const py::Object& result);  // the console closed; its result is not used

  // maintenance.cpp
  void About();
  static std::string getPluginVersion();
  void restartMe();
  std::optional<bool> doCheckUpdate();
  void askToUpdate();
  void doUpdate(const py::Object& callback);

 private:
  // settings.cpp
  void storeFolders();

  // dialogs.cpp
  void showPopUp(const PopUp& menu);
  bool isChoosingAction() const;
  bool isBusyWithOtherThanMessage() const;
  void releaseDialogs();

  // navigation.cpp
  Side activeSide() const;
  void activate(Side side);
  void showPaths(Side first);
  void followSelection();

  // name_label.cpp
  void parkNameLabel();
  void stopScrolling();

  // actions.cpp
  void askToConfirm(const char* pendingKey, const std::string& title, const std::string& question,
                    const char* icon = host::icon::kQuestion);
  void install(const std::string& package);

  // naming.cpp
  bool requireWritableSource();
  void startRename();
  void startNewFolder();
  void startNewFile();
  void askForName(const char* callback, const std::string& preset);
  OptionalText failureOfMaking(const std::string& name,
                               const std::function<void(const std::string& path)>& make) const;

  // jobs.cpp
  bool requireNoJob();
  void askAboutJob();
  void startJob();
  void postUnless(bool (ZEKmain::*obstacle)() const, const host::Task& task);
  // Refreshes the panes once the job has ended, or once it is known that it never began.
  void refreshAfterJob(double seconds, const std::atomic<bool>& abandoned);

  // measuring.cpp
  void startMeasuring();

  // open_file.cpp
  // Whether the host must not be handed this file to play or show, which has then been told.
  bool refusesToOpen(const std::string& path);
  void playMovie(const std::string& file);
  void openAsText();
  // After a question where the text would cost the editor too much memory, or, if so asked, where
  // it is larger than the editor takes unasked.
  void openText(const std::string& path, bool askAboveSize);
  void openLargeText();
  void runScript();

  // properties.cpp
  void showFileInfo();
  void showMediaInfo();

  // permissions.cpp
  void changePermissions();

  // sources.cpp
  OptionalText selectedRemote() const;
  // Reads the INI file of the remotes into the shared parser, which keeps what it read before.
  bool readRemotesAndFindSelected() const;
  void addSource();
  void addRemoteSource();
  void editSource();
  void askToRemoveSource();
  void removeSource();

  // archives.cpp
  void previewArchive();
  void extractTo(const OptionalText& target);

  Item<FileList> list_left{this, "list_left"};
  Item<FileList> list_right{this, "list_right"};
  Item<host::Pixmap> arrow{this, "arrow"};
  Item<host::Label> leftPath{this, "leftPath"};
  Item<host::Label> rightPath{this, "rightPath"};
  Item<host::Label> anim{this, "anim"};

  Item<ActionMap> dialog_popup_menu{this, "dialog_popup_menu"};
  Item<ActionMap> dialog_file_info{this, "dialog_file_info"};
  Item<ActionMap> dialog_archive_viewer{this, "dialog_archive_viewer"};
  Attribute<host::Dialog> cacheDialogPopUP{this, "cacheDialogPopUP"};
  Attribute<host::Dialog> cacheDialogFileInfo{this, "cacheDialogFileInfo"};
  Attribute<host::Dialog> cacheDialogArchiverViewer{this, "cacheDialogArchiverViewer"};
  Attribute<host::Dialog> cacheDialogDownload{this, "cacheDialogDownload"};  // runs the jobs

  // The pane with the cursor, under two names, and the other one.
  Attribute<FileList> ACTIVE_LIST{this, "ACTIVE_LIST"};
  Attribute<FileList> SOURCELIST{this, "SOURCELIST"};
  Attribute<FileList> TARGETLIST{this, "TARGETLIST"};
  Attribute<std::string> AKTIVNALISTA{this, "AKTIVNALISTA"};  // "active list": "left" or "right"
  Attribute<std::string> png1{this, "png1"};                  // the direction picture of a job

  // The settings, as they were when the screen opened.
  Attribute<bool> savesFolders{this, "_SAVE_LIST_PATH_ONEXIT"};
  Attribute<py::Object> mountTimeout{this, "_MOUNTS_TIMEOUT"};
  Attribute<OptionalText> leftStart{this, "_LEFT_PATH"};
  Attribute<OptionalText> rightStart{this, "_RIGHT_PATH"};
  Attribute<bool> truncatesPaths{this, "_TRUNCATE_PATH"};
  Attribute<OptionalText> mountFailure{this, "_zek_mount_failure"};  // what the mounting said

  // The scrolling name.
  Attribute<bool> vrti{this, "vrti"};  // "spin"
  Attribute<std::string> anim_text_to_draw{this, "anim_text_to_draw"};
  Attribute<int> anim_index{this, "anim_index"};
  Attribute<host::Timer> anim_timer{this, "anim_timer"};
  Attribute<py::Object> anim_timer_conn{this, "anim_timer_conn"};

  // The row chosen last in a menu. Its key, the second, is also what a "yes" will carry out.
  Attribute<std::string> popup_response{this, "popup_response"};
  Attribute<std::string> popup_response1{this, "popup_response1"};
  Attribute<std::string> popup_response2{this, "popup_response2"};

  // What the action under way is about.
  Attribute<std::string> fajl_ili_folder{this, "fajl_ili_folder"};  // "file or folder"
  Attribute<std::string> temp_name{this, "temp_name"};
  Attribute<int> old_index{this, "old_index"};
  Attribute<std::string> filename_to_open_as_text{this, "filename_to_open_as_text"};
  Attribute<std::string> filename_to_run{this, "filename_to_run"};
  Attribute<std::string> filename_to_get_info{this, "filename_to_get_info"};
  Attribute<std::string> extension{this, "extension"};
  Attribute<std::string> ipk{this, "ipk"};
  Attribute<Installer> InstallNesto{this, "InstallNesto"};  // "install something"
  Attribute<py::Boxed<sys::TemporaryFile>> failureMark{this, "_zek_failure_mark"};
  Attribute<py::Boxed<PlainNames>> playedLink{this, "_zek_played_link"};
  Attribute<py::Boxed<PlainNames>> volumeLinks{this, "_zek_volume_links"};  // for a RAR tool
};

}  // namespace zek::files
