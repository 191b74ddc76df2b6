#include "plugin/files.h"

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
