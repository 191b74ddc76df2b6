#include "plugin/files.h"

#include <optional>
#include <span>

#include "host/host.h"
#include "python/interpreter.h"
#include "python/module.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/file_system.h"
#include "system/path.h"
#include "system/replace_file.h"

namespace zek::movies {
namespace {

constexpr const char* kPictureFolder = "/tmp/zidurir";

std::string favouritesPath() { return py::global("FAVORITESfile").str(); }

}  // namespace

py::Object skinOf(const std::string& className) {
  const std::string plugins = py::global("resolveFilename")(py::global("SCOPE_PLUGINS")).str();
  return host::skinAttributes(
      sys::joinPath(plugins, "Extensions/ZIZaZEK/skin/" + className + ".xml"));
}

// Not the host's test, to which a file that may not be read does not exist.
bool favouritesExist() {
  return py::unlocked([path = favouritesPath()] { return sys::exists(path); });
}

std::string readFavourites() {
  return py::unlocked([path = favouritesPath()] {
    return sys::exists(path) ? sys::readFile(path) : std::string();
  });
}

void readFavourites(const FavouriteVisit& visit) {
  constexpr std::size_t kPiece = 65536;
  const std::string path = favouritesPath();
  std::optional<sys::File> file = py::unlocked([&]() -> std::optional<sys::File> {
    if (!sys::exists(path)) return std::nullopt;
    return sys::File::openRegular(path);
  });
  if (!file) return;
  std::string pending;  // a line that goes on in the next piece
  for (bool last = false; !last;) {
    const std::size_t kept = pending.size();
    pending.resize(kept + kPiece);
    const std::size_t got =
        py::unlocked([&] { return file->readSome(std::span(pending).subspan(kept)); });
    pending.resize(kept + got);
    last = got == 0;
    pending.erase(0, visitFavourites(pending, last, visit));
  }
}

void writeFavourites(const std::string& content) {
  py::unlocked([&, path = favouritesPath()] { sys::replaceFile(path, content); });
}

std::string pictureFile(const std::string& name) { return sys::joinPath(kPictureFolder, name); }

void createTempdir() {
  py::unlocked([] { sys::attempt([] { sys::makeFolders(kPictureFolder); }); });
}

void obrisiTMP() {
  py::unlocked([] {
    if (sys::isFolder(kPictureFolder)) sys::removeTree(kPictureFolder);
  });
}

}  // namespace zek::movies
