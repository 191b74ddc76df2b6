// What the other modules of the file manager's plug-in package provide.
#pragma once

#include <optional>
#include <string>

#include "host/host.h"
#include "host/widgets.h"
#include "python/interpreter.h"
#include "python/module.h"
#include "system/file_system.h"

namespace zek::files {

inline std::string pluginName() { return py::global("_PLUGIN_NAME").str(); }

// The path of a file in the plug-in's folder.
inline std::string pluginFile(const char* path) { return py::global("_PLUGIN_PATH").str() + path; }

inline host::Setting setting(const char* key) { return {"devozorozavizi", key}; }

// `set` names one of the pane's collections, such as "EXTENSIONS_MOVIE".
inline bool isOfKind(const std::string& extension, const char* set) {
  return py::global(set).contains(extension);
}

// Whether the job dialog is copying, moving or deleting. Any thread may ask.
inline bool isJobRunning() { return py::import(".ticker").attr("isWorking").isTrue(); }

// One pane. It shows a folder, or the list of storage devices.
class FileList : public host::Widget {
 public:
  using Widget::Widget;

  static FileList make(const std::optional<std::string>& folder) {
    const py::Object none;
    return FileList(py::global("FileList")(
        folder, "showDirectories"_a = true, "showFiles"_a = true, "matchingPattern"_a = none,
        "useServiceRef"_a = false, "inhibitDirs"_a = false, "inhibitMounts"_a = false,
        "isTop"_a = false, "enableWrapAround"_a = false, "additionalExtensions"_a = none));
  }

  // Ends with "/"; none in the list of storage devices.
  std::optional<std::string> getCurrentDirectory() const {
    return call("getCurrentDirectory").as<std::optional<std::string>>();
  }

  // A folder's full path with a final "/", or a file's bare name; none without a row.
  std::optional<std::string> getFilename() const {
    return call("getFilename").as<std::optional<std::string>>();
  }

  // The full path of the selected row, if it has one.
  std::optional<std::string> selectedPath() const {
    auto name = getFilename();
    if (!name || canDescent()) return name;
    const auto folder = getCurrentDirectory();
    return folder ? std::optional(*folder + *name) : std::nullopt;
  }

  bool isWritable() const {
    const auto folder = getCurrentDirectory();
    return folder && py::unlocked([&] { return sys::isWritable(*folder); });
  }

  int getSelectionIndex() const { return call("getSelectionIndex").as<int>(); }
  bool canDescent() const { return call("canDescent").isTrue(); }  // on a folder row
  void descent() const { call("descent"); }
  void selectionEnabled(bool enabled) const { call("selectionEnabled", enabled ? 1 : 0); }
  void up() const { call("up"); }
  void down() const { call("down"); }
  void pageUp() const { call("pageUp"); }
  void pageDown() const { call("pageDown"); }
  void moveToIndex(int index) const { call("moveToIndex", index); }
  void refresh() const { call("refresh"); }
};

// Installs one package through the package manager, in screens of its own.
class Installer : public py::Handle {
 public:
  using Handle::Handle;

  static Installer make(const py::Object& session, const std::string& package) {
    return Installer(py::global("InstallSomething")(session, py::Object::list({package})));
  }

  void installRST() const { call("__installRST__"); }
  // With the package lists renewed first, and no restart after it.
  void install() const { call("install", "opkg_update"_a = true, "with_restart"_a = false); }
};

}  // namespace zek::files
