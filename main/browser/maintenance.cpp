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

// The version that an answer of the package manager names: what stands between its first " - "
// and the next, or "n/a".
std::string versionIn(const std::string& answer) {
  const std::vector<std::string> parts = sys::split(answer, " - ");
  const std::string version = parts.size() > 1 && sys::isUtf8(answer) ? sys::trimmed(parts[1]) : "";
  return version.empty() ? "n/a" : version;
}

struct InstalledVersion {
  std::string version = "n/a";
  std::optional<std::string> failure;  // why the package manager could not be asked
};

InstalledVersion installedVersion() {
  InstalledVersion installed;
  installed.failure =
      sys::failureOf([&] { installed.version = versionIn(runCommand(kVersionQuery)); });
  return installed;
}

}  // namespace

// A package manager that merely knows no version gives "n/a"; one that cannot be started says why
// beneath it.
void ZEKmain::About() {
  const InstalledVersion installed = installedVersion();
  const std::string why = installed.failure ? "\n" + *installed.failure : "";
  const std::string year = py::global("_GODINA").str();  // "godina": year
  tell(sys::replaced(py::global("_FOLDER_NAME").str(), "ZEK", "-ZEK"),
       "v. " + installed.version + why + "\nKelo9 " + year);
}

std::string ZEKmain::getPluginVersion() { return installedVersion().version; }

void ZEKmain::restartMe() {
  session->open(py::importFrom(".restart", "restartModule"));
  close();
}

// True when an update is offered, none when there is none, false when the check failed. A list that
// could not be asked for is told why.
std::optional<bool> ZEKmain::doCheckUpdate() {
  sys::attempt([] { outputOf("opkg update"); });
  bool offered = false;
  if (const auto failure = sys::failureOf(
          [&] { offered = sys::contains(outputOf("opkg list-upgradable"), updatePackage()); })) {
    showError(*failure);
    return false;
  }
  return offered ? std::optional(true) : std::nullopt;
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
