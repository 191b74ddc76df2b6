// Movie information: what it takes from the host and from its package, and what it defines.
#include "python/module.h"

#include "host/host.h"
#include "host/player_screen.h"
#include "host/workers.h"
#include "plugin/definitions.h"
#include "plugin/files.h"
#include "plugin/logic/captions.h"
#include "plugin/logic/key_file.h"
#include "python/class.h"
#include "system/deployment.h"
#include "system/errors.h"

namespace zek::movies {
namespace {

void bindPackage() {
  py::bindGlobals(".", {"_"});
  py::bindGlobals(".movie", {"Movie"});
  py::bindGlobals(".extra", {"ZIDurirExtraInfo"});
  py::bindGlobals(".ZEKMessage", {"ZEKMessage"});
  py::setGlobal("TRAILER", py::importFrom(".", "trailer"));
}

void bindHost() {
  py::bindGlobals("Screens.Screen", {"Screen"});
  py::bindGlobals("Components.Label", {"Label"});
  py::bindGlobals("Components.Pixmap", {"Pixmap"});
  py::bindGlobals("Tools.LoadPixmap", {"LoadPixmap"});
  py::bindGlobals("Components.Sources.List", {"List"});
  py::bindGlobals("Components.MenuList", {"MenuList"});
  py::bindGlobals("Screens.MessageBox", {"MessageBox"});
  py::bindGlobals("Plugins.Plugin", {"PluginDescriptor"});
  py::bindGlobals("Screens.InfoBar", {"MoviePlayer"});
  py::bindGlobals("Screens.VirtualKeyBoard", {"VirtualKeyBoard"});
  py::bindGlobals("Components.ActionMap", {"ActionMap"});
  py::bindGlobals("Components.Sources.Event", {"Event"});
  py::bindGlobals("Screens.EventView", {"EventViewBase"});
  py::bindGlobals("ServiceReference", {"ServiceReference"});
  py::bindGlobals("Screens.EpgSelection", {"EPGSelection"});
  py::bindGlobals("Components.EpgList", {"EPGList", "EPG_TYPE_SINGLE"});
  py::bindGlobals("Components.Sources.ServiceEvent", {"ServiceEvent"});
  py::bindGlobals("Components.config", {"ConfigText"});
  py::bindGlobals(
      "enigma", {"eTimer", "getDesktop", "eServiceCenter", "eServiceReference", "ePoint", "eSize"});
  py::bindGlobals("Tools.Directories", {"resolveFilename", "SCOPE_PLUGINS", "fileExists"});
}

void setValues() {
  constexpr int kSearchTextWidth = 35;
  py::setGlobal("size_width", host::desktopWidth());
  py::setGlobal("tuplesubstrings", py::global("ConfigText")("fixed_size"_a = false,
                                                            "visible_width"_a = kSearchTextWidth));

  const std::string keyFile = pluginFile("cfg.cfg");
  py::setGlobal("apifile", keyFile);
  py::setGlobal("apiTMDB", host::fileExists(keyFile) ? apiKeyIn(py::readText(keyFile).str()) : "");
  py::setGlobal("FAVORITESfile", "/etc/enigma2/zekzizafav.cfg");
  py::setGlobal("reqTMDB", sys::deployment().movieDbUrl);

  const std::string versionFile = pluginFile("version");
  const auto versions =
      sys::resultOr<std::string>("", [&] { return py::readText(versionFile).str(); });
  py::setGlobal("filename", versionFile);
  // The first line, ended by one line feed also where the file ends without one. readText has
  // made each line end a line feed.
  py::setGlobal("version",
                versions.empty() ? versions : versions.substr(0, versions.find('\n')) + '\n');

  py::defineClass(
      "bcolors", py::builtin("object"),
      py::builtin("dict")("YELLOW"_a = R"(\c00??;?00)", "BLUE"_a = kBlue,
                          "BLUE2"_a = R"(\c0000????)", "WHITE"_a = kWhite, "GREEN"_a = kBlue));
}

void load() {
  bindPackage();
  bindHost();
  host::prepareWorkers();
  setValues();

  defineZIDurirMainBackdrop();
  defineZIDurirMain();
  defineZIDurirAutoStart();
  defineZIDurirConfirmMovie();
  defineZIDurirMoiveInfo();
  defineZIDurirPerson();
  defineZIDurirFavorites();
  host::definePlayer("YouTubePlayer", host::Leaving::throughConfirmation);

  py::define("obrisiTMP", obrisiTMP);
  py::define("createTempdir", createTempdir);
  defineTextFunctions();
  defineEntries();
  defineHostHooks();
  defineDownloadFunctions();
}

}  // namespace
}  // namespace zek::movies

ZEK_MODULE(plugin, zek::movies::load)
