// Filling the details screen. Whatever fails falls back by itself, and the rest still fills.
#include "plugin/details/details.h"
#include "plugin/details/movie_database.h"
#include "plugin/files.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/picture/resize.h"
#include "system/picture_header.h"
#include "system/text.h"

namespace zek::movies {

// The pictures of one fill are decoded while the event loop waits, so together they may cost no
// more than this, counted in the bytes of their samples as stored. A decoder takes 2 to 9 ns for
// each here, and longer on a receiver; the poster, the portraits and the backdrop of a title take
// some 25 MiB together.
class PictureBudget {
 public:
  // Throws, and spends nothing, for a picture that costs more than is left. A picture left out
  // is not given to the host either, whose loader would decode it whole.
  void pay(const std::string& file) {
    const auto header = py::unlocked([&] { return sys::inspectPicture(file); });
    const std::int64_t cost = header ? header->storedBytes() : 0;  // no picture: nothing decoded
    if (cost > left_) {
      throw std::runtime_error("a picture costs more than is left to a fill: " +
                               sys::literal(file));
    }
    left_ -= cost;
  }

 private:
  static constexpr std::int64_t kFillPictureBytes = std::int64_t{96} << 20U;

  std::int64_t left_ = kFillPictureBytes;
};

namespace {

using host::Picture;

constexpr sys::Size kPosterSize{557, 832};
constexpr sys::Size kPortraitSize{225, 320};

// A picture that cannot be scaled stays as it was, and the log says why.
void resize(const std::string& file, sys::Size size) {
  try {
    py::unlocked([&] { sys::resizePictureFile(file, size); });
  } catch (const std::exception& error) {
    py::print("ZIZaZEK - " + std::string(error.what()));
    throw;
  }
}

// A picture that we cannot scale may still be one that the host can show, which decodes it again;
// but not one that is refused for the memory that its decoding takes, which the host's decoder
// would take as well.
Picture loadResized(const std::string& file, sys::Size size, PictureBudget& pictures) {
  pictures.pay(file);
  try {
    resize(file, size);
  } catch (const sys::PictureTooCostly&) {
    throw;
  } catch (const std::exception&) {
    pictures.pay(file);
  }
  return loadDownloaded(file);
}

}  // namespace

void ZIDurirMoiveInfo::resizePic(const py::Object& pic, const py::Object& w, const py::Object& h) {
  sys::attempt([&] { resize(pic.as<std::string>(), {w.as<int>(), h.as<int>()}); });
}

void ZIDurirMoiveInfo::layoutFinished() {
  setDatabaseId("");
  sys::attempt(obrisiTMP);
  createTempdir();
  showTexts();

  MovieDatabase database;
  PictureBudget pictures;
  showPoster(database, pictures);
  sys::attempt([&] { findInDatabase(database); });
  startTrailerLookup();
  showPeople(database, pictures);
  sys::attempt([&] { showBackdrop(database, pictures); });
}

void ZIDurirMoiveInfo::showTexts() {
  setTexts(titleLabels(title(), tr));
  const auto cast = sys::split(title().actors, ",");
  for (int slot = 1; slot < kDirectorSlot && slot <= std::ssize(cast); ++slot) {
    label(ofSlot("mActors", slot)).setText(cast[slot - 1]);
  }
  setDirector(sys::before(title().director, ","));
  setTexts({{"mTrailer", tr("Trailer")},
            {"mInfo", tr("Extra Info")},
            {"mExtra", tr("Similar")},
            {"mFavorites", tr("Add to Fav")},
            {"mFanart", tr("Show Fanart")},
            {"description", tr("Press up/ok for actor Info")}});
}

void ZIDurirMoiveInfo::setDirector(const std::string& name) {
  title().director = name;
  py::setGlobal("mDirector", name);
  label(ofSlot("mActors", kDirectorSlot)).setText(name);
}

void ZIDurirMoiveInfo::setDatabaseId(const std::string& id) {
  title().databaseId = id;
  py::setGlobal("tmbdID", id);
}

void ZIDurirMoiveInfo::showPoster(MovieDatabase& database, PictureBudget& pictures) {
  const auto showDownloaded = [&] {
    const std::string file = pictureFile("cover.jpg");
    database.downloadLinked(title().cover, file);
    pictures.pay(file);
    resize(file, kPosterSize);
    mCover->setPicture(loadDownloaded(file));
  };
  if (title().cover == kNotAvailable || !sys::attempt(showDownloaded)) {
    mCover->setPicture(Picture::load(pluginFile("skin/images/nocover.jpg"), Picture::Cache::use));
  }
}

void ZIDurirMoiveInfo::findInDatabase(MovieDatabase& database) {
  if (title().isMovie()) setDatabaseId(textOf(database.movieVideos(title().id).at("id")));
  if (!title().isSeries()) return;

  const py::Object known = py::importFrom(".movie", "TMDbID");
  setDatabaseId(known.isTrue()
                    ? known.str()
                    : textOf(database.findByTitleId(title().id).at("tv_results").at(0).at("id")));
  const Json series = database.series(title().databaseId);
  if (title().director != kNotAvailable) return;
  setDirector(series.at("created_by").at(0).at("name").get<std::string>());
  label("mDirector").setText(captioned(tr("Created by"), title().director));
}

void ZIDurirMoiveInfo::showPeople(MovieDatabase& database, PictureBudget& pictures) {
  const bool castKnown = !sys::contains(title().actors, kNotAvailable);
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (castKnown && sys::attempt([&] { showPerson(database, pictures, slot); })) continue;
    portrait(slot).setFile(pluginFile("skin/images/defaultuser.png"));
  }
}

void ZIDurirMoiveInfo::showPerson(MovieDatabase& database, PictureBudget& pictures, int slot) {
  const Json answer = database.searchPerson(label(ofSlot("mActors", slot)).text());
  const Json& person = answer.at("results").at(0);
  const std::string file = pictureFile(ofSlot("glumac", slot) + "_slika.jpg");  // "actor's picture"
  database.downloadPicture("w185", person.at("profile_path").get<std::string>(), file);
  portrait(slot).setPicture(loadResized(file, kPortraitSize, pictures));
  object().setAttr(ofSlot("mActorID", slot).c_str(), toPython(person.at("id")));
}

void ZIDurirMoiveInfo::showBackdrop(MovieDatabase& database, PictureBudget& pictures) {
  if (!title().isMovie() && !title().isSeries()) return;
  const Json path =
      title().isMovie()
          ? database.movie(title().id).at("backdrop_path")
          : database.seriesImages(title().databaseId).at("backdrops").at(0).at("file_path");
  const std::string file = pictureFile(kBackdropFile);
  database.downloadPicture("w1280", path.get<std::string>(), file);
  mBackdrop->setPicture(loadResized(file, sys::kFullHd, pictures));
  title().backdrop = py::unlocked([&] { return sys::readFile(file); });
}

}  // namespace zek::movies
