#include "plugin/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <span>
#include <stdexcept>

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

namespace {

// The picture folder's name is known to all, and /tmp lets anyone take it first: a link there would
// lead every picture into the folder that it names, a disk of recordings say. So the pictures go
// only into a folder of this user's own, which no one else can then put anything in place of, as
// the sticky bit of /tmp keeps each name to its owner.
bool isOwnFolder(const std::optional<sys::FileStatus>& status) {
  return status && S_ISDIR(status->st_mode) && status->st_uid == ::geteuid();
}

// Whatever else stands at the name goes, never what a link there leads to, and the folder is made
// anew. Only someone's plain file stays. Throws when that leaves no folder of its own; a failure
// to make one is not told, as no picture can be kept then anyway.
void takePictureFolder() {
  const std::optional<sys::FileStatus> found = sys::itemStatus(kPictureFolder);
  if (isOwnFolder(found)) return;
  if (found && S_ISREG(found->st_mode)) throw sys::OsError(EEXIST, {kPictureFolder});
  if (found) sys::removeTree(kPictureFolder);
  sys::attempt([] { sys::makeFolders(kPictureFolder); });
  const std::optional<sys::FileStatus> made = sys::itemStatus(kPictureFolder);
  if (made && !isOwnFolder(made)) throw sys::OsError(EEXIST, {kPictureFolder});  // taken meanwhile
}

}  // namespace

std::string pictureFile(const std::string& name) {
  if (!isOwnFolder(sys::itemStatus(kPictureFolder))) {
    throw std::runtime_error("the picture folder is not the plug-in's own");
  }
  return sys::joinPath(kPictureFolder, name);
}

void createTempdir() {
  if (const auto failure = py::unlocked([] { return sys::failureOf(takePictureFolder); })) {
    py::print("ZIZaZEK: no pictures can be kept: " + *failure);
  }
}

void obrisiTMP() {
  py::unlocked([] {
    if (sys::isFolder(kPictureFolder)) sys::removeTree(kPictureFolder);
  });
}

}  // namespace zek::movies
