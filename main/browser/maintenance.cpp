// The plug-in's own package: its version, its update, and the restart.
#include "main/browser/zekmain.h"
#include "main/shell.h"
#include "system/errors.h"
#include "system/process.h"

namespace zek::files {
namespace {

constexpr const char* kVersionQuery =
    "opkg list-installed enigma2-plugin-systemplugins-filemanager-zek";

std::string updatePackage() { return "enigma2-plugin-extensions-" + sys::lowerCase(pluginName()); }

std::string outputOf(const char* commandLine) {
  return py::unlocked([&] { return sys::runShell(commandLine).output; });
}

}  // namespace

void ZEKmain::About() {
  tell(sys::replaced(py::global("_FOLDER_NAME").str(), "ZEK", "-ZEK"),
       "v. " + getPluginVersion() + "\nKelo9 " + py::global("_GODINA").str());  // "godina": year
}

std::string ZEKmain::getPluginVersion() {
  const auto version = sys::resultOr<std::string>(
      "", [] { return sys::trimmed(sys::split(execute(kVersionQuery).str(), " - ").at(1)); });
  return version.empty() ? "n/a" : version;
}

void ZEKmain::restartMe() {
  session->open(py::importFrom(".restart", "restartModule"));
  close();
}

// True when an update is offered, none when there is none, false when the check failed.
std::optional<bool> ZEKmain::doCheckUpdate() {
  sys::attempt([] { outputOf("opkg update"); });
  return sys::resultOr<std::optional<bool>>(false, [] {
    const bool offered = sys::contains(outputOf("opkg list-upgradable"), updatePackage());
    return offered ? std::optional(true) : std::nullopt;
  });
}

void ZEKmain::askToUpdate() {
  session->openWithCallback(method("doUpdate"), "MessageBox",
                            tr("New version is avaiable. Do you want to install?"),
                            py::global("MessageBox").attr("TYPE_YESNO"), "default"_a = true);
}

void ZEKmain::doUpdate(const py::Object& callback) {
  if (!callback.equals(true)) return;
  InstallNesto = Installer::make(session, updatePackage());
  InstallNesto->install();
}

}  // namespace zek::files
