// The files of the plug-in: its own, the favourites, and the folder of downloaded pictures.
#pragma once

#include <cstddef>
#include <string>

#include "plugin/logic/favourites.h"
#include "python/object.h"

namespace zek::movies {

// The path of a file in the plug-in's folder.
inline std::string pluginFile(const char* name) {
  return std::string("/usr/lib/enigma2/python/Plugins/Extensions/ZIZaZEK/") + name;
}

// The class attributes of the screen class of this name.
py::Object skinOf(const std::string& className);

bool favouritesExist();

// Empty while there is no file. Throws when there is one that cannot be read.
std::string readFavourites();

// Visits each entry of the file, as it is read piece by piece: a list of them need not hold the
// whole file besides. Visits none while there is no file.
void readFavourites(const FavouriteVisit& visit);
void writeFavourites(const std::string& content);

// The most of one downloaded picture. A poster of several thousand pixels each way fits.
constexpr std::size_t kLargestPicture = std::size_t{16} << 20U;

// The path of a downloaded picture. All screens share the folder, and the names in it. Throws while
// the folder is not the plug-in's own.
std::string pictureFile(const std::string& name);

// Makes the folder the plug-in's own where it can, and tells on the console why not otherwise.
void createTempdir();
void obrisiTMP();  // "delete the temporary files"

}  // namespace zek::movies
