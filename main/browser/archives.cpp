// Looking into an archive, and unpacking it in the host's console.
#include <array>

#include "main/browser/zekmain.h"
#include "main/logic/commands.h"
#include "main/plain_names.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"
#include "system/process.h"

namespace zek::files {
namespace {

std::optional<ArchiveTool> toolFor(const std::string& archive) {
  constexpr std::array kTools{std::pair{"EXTENSIONS_ZIP", ArchiveTool::unzip},
                              std::pair{"EXTENSIONS_TAR", ArchiveTool::tar},
                              std::pair{"EXTENSIONS_RAR", ArchiveTool::unrar},
                              std::pair{"EXTENSIONS_ARCHIVE", ArchiveTool::sevenZip}};
  const std::string type = sys::lowerCase(sys::split(archive, ".").back());
  for (const auto& [set, tool] : kTools) {
    if (isOfKind(type, set)) return tool;
  }
  return std::nullopt;
}

// The path of a plain link to the archive, beside links to its other volumes.
std::string linkVolumes(const std::string& archive, const PlainNames& links) {
  const std::string folder = sys::folderOf(archive);
  std::vector<std::string> names;
  sys::attempt([&] { names = sys::listFolder(folder); });  // the archive alone, then
  std::string first;
  for (const auto& [name, plain] : plainVolumeNames(sys::baseName(archive), names)) {
    const std::string link = links.add(sys::joinPath(folder, name), plain);
    if (first.empty()) first = link;
  }
  return first;
}

}  // namespace

void ZEKmain::previewArchive() {
  if (const auto path = ACTIVE_LIST->selectedPath()) ZEKdialogArchiverViewerStart(*path, "preview");
}

void ZEKmain::extractTo(const OptionalText& target) {
  const OptionalText archive = ACTIVE_LIST->selectedPath();
  if (archive && target) extract(archive, target);
}

// The console does not tell how its commands ended. So a file marks the extraction as failed
// beforehand, and the command line removes it after a success: that works on a full disk too.
void ZEKmain::extract(const py::Object& filename, const py::Object& target) {
  sys::attempt([&] {
    auto archive = filename.as<std::string>();
    const auto tool = toolFor(archive);
    if (!tool) return;
    if (*tool == ArchiveTool::unrar && looksLikePattern(archive)) {
      const auto links = py::Boxed<PlainNames>::make();
      volumeLinks = links;
      PlainNames& names = links.value();
      archive = py::unlocked([&] { return linkVolumes(archive, names); });
    }
    const std::string unpack = extractCommand(*tool, archive, target.as<std::string>());
    if (!sys::attempt([&] { failureMark = py::Boxed<sys::TemporaryFile>::make("/tmp"); })) {
      return showError(tr("Extraction failed."));
    }
    const std::string command = echoCommand(tr("Extracting, please wait...")) + unpack +
                                " && rm -f " + sys::shellWord(failureMark->value().path());
    session->openWithCallback(method("extractionClosed"), "Console", tr("Extracting..."),
                              std::vector{command}, "finishedCallback"_a = method("run_after"),
                              "closeOnSuccess"_a = true);
  });
}

// A console whose extraction the user cancels kills it where it stands and closes without calling
// run_after. What it unpacked so far stays, and the panes show it; the mark and the links go, so
// that nothing of it is left to tell about a later extraction.
void ZEKmain::extractionClosed(const py::Object& /*result*/) {
  if (!failureMark.exists()) return;  // run_after has seen to it
  failureMark.erase();
  if (volumeLinks.exists()) volumeLinks.erase();
  if (!isClosed()) doRefresh();
}

void ZEKmain::run_after() {
  if (volumeLinks.exists()) volumeLinks.erase();
  if (isClosed()) return;
  bool failed = false;
  if (failureMark.exists()) {
    failed = sys::exists(failureMark->value().path());
    failureMark.erase();
  }
  if (failed) {
    showError(tr("Extraction failed."));
  } else {
    tell(tr("Information"), tr("Finished"));
  }
  doRefresh();
}

}  // namespace zek::files
