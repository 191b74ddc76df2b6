// The file manager: what it takes from the host and from its package, and what it defines.
#include "python/module.h"

#include <string>
#include <vector>

#include "host/player_screen.h"
#include "host/workers.h"
#include "main/browser/zekmain.h"
#include "main/screens.h"
#include "main/viewers/picture_decoder.h"
#include "python/class.h"

namespace zek::files {
namespace {

// from module import *: the names that the module declares, or else all without a leading "_".
void bindPublicNames(const char* module) {
  const py::Object source = py::import(module);
  // Listing in `__all__` overrules the underscore rule, so whether the list exists has to be
  // remembered for the loop.
  const bool declares = source.hasAttr("__all__");
  const auto names = (declares ? source.attr("__all__") : py::builtin("dir")(source))
                         .as<std::vector<std::string>>();
  for (const std::string& name : names) {
    if (declares || !name.starts_with('_')) py::setGlobal(name.c_str(), source.attr(name.c_str()));
  }
}

// The module's C++ code finds these by name through py::global, such as "Screen" as the base class
// of the media report's screen and "pathExists" in the rclone code. A name dropped here still
// compiles and is missed only at run time.
void bindHost() {
  py::bindGlobals("Screens.Screen", {"Screen"});
  py::bindGlobals("Components.MenuList", {"MenuList"});
  py::bindGlobals("Components.ActionMap", {"ActionMap"});
  py::bindGlobals("Screens.MessageBox", {"MessageBox"});
  py::bindGlobals("Components.ScrollLabel", {"ScrollLabel"});
  py::bindGlobals("Components.Pixmap", {"Pixmap"});
  py::bindGlobals("Tools.LoadPixmap", {"LoadPixmap"});
  py::bindGlobals("Components.Label", {"Label"});
  py::bindGlobals("Screens.InfoBar", {"MoviePlayer"});
  py::bindGlobals("enigma",
                  {"eTimer", "getDesktop", "ePoint", "ePicLoad", "eSize", "eServiceReference"});
  py::bindGlobals("Plugins.SystemPlugins.NetworkBrowser.MountEdit", {"AutoMountEdit"});
  py::bindGlobals("Screens.Console", {"Console"});
  py::bindGlobals("Tools.Directories", {"fileExists", "pathExists"});
  py::bindGlobals("Screens.VirtualKeyBoard", {"VirtualKeyBoard"});
  // Comes after the names above, so a public name of the same spelling in this module would
  // replace one of them; what bindPackage sets later would in turn replace that.
  bindPublicNames("Components.config");
}

void bindPackage() {
  // isOfKind looks the EXTENSIONS collections up by these very strings.
  py::bindGlobals(".FileList",
                  {"FileList", "EXTENSIONS_MOVIE", "EXTENSIONS_MUSIC", "EXTENSIONS_TEXT",
                   "EXTENSIONS_PICTURE", "EXTENSIONS_IPK", "EXTENSIONS_SCRIPT", "EXTENSIONS_TAR",
                   "EXTENSIONS_RAR", "EXTENSIONS_ZIP", "EXTENSIONS_ARCHIVE"});
  // pluginName, pluginFile and the rclone code read these globals anew at each call.
  py::bindGlobals(".settings", {"ZEKconfig", "_PLUGIN_NAME", "_PLUGIN_PATH", "_GODINA",
                                "_FOLDER_NAME", "_RCLONE_CONFIG"});
  // Bound under another name than its own: the rclone code calls `mount` and `unmount` on
  // "rCloud".
  py::setGlobal("rCloud", py::importFrom(".", "mount"));
  py::bindGlobals(".services", {"AddEditServices"});
  py::bindGlobals("Plugins.SystemPlugins.DevoZorozavIZI.pack.packinstall", {"InstallSomething"});
  py::bindGlobals(".ZEKMessage", {"ZEKMessage"});
  py::bindGlobals(".popup", {"ZEKpopUpMenu"});
  py::bindGlobals(".FileInfo", {"FileInfo"});
  py::bindGlobals(".ticker", {"ZEKWorkingTicker"});
  py::bindGlobals(".archive", {"ArchiveViewer"});
}

// Needed by the picture viewer's scale alone, and taken last.
void bindScale() { py::bindGlobals("Components.AVSwitch", {"AVSwitch"}); }

// The order matters: names are bound first, as defining a screen class already uses them.
// defineZEKMediaInfo, for one, looks up "Screen" and reads its skin from under "_PLUGIN_PATH".
void load() {
  py::bindGlobals(".", {"_"});
  bindHost();
  bindPackage();
  bindScale();
  host::prepareWorkers();

  py::define("getScale", getScale);
  // One parser for the life of the module: readRemotes adds sections to it and removeRemote takes
  // them out, so it can hold remotes that the file no longer has.
  py::setGlobal("config_INI", py::importFrom("configparser", "ConfigParser")());
  // Taken once, at load; the global does not follow a later change of the desktop's width.
  py::setGlobal("size_width", host::desktopWidth());

  defineZEKmain();
  defineZEKPreviewTextFile();
  defineZEKPreviewImageFile();
  host::definePlayer("TubePlayer", host::Leaving::atOnce);
  defineZEKMediaInfo();
  py::define("truncatePath", truncatePath, "path", "label");
}

}  // namespace
}  // namespace zek::files

ZEK_MODULE(main, zek::files::load)
