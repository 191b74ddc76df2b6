#pragma once

#include <string>

#include "plugin/logic/title.h"
#include "plugin/movie_screen.h"

namespace zek::movies {

class MovieDatabase;
class PictureBudget;

// The details of one title: texts and poster, a row of five people, and a row of five buttons.
// The public functions are its Python methods; each group is defined in the file that its heading
// names.
//
// Details screens can lie on top of each other, and share the module globals and the picture
// folder. So each takes its title from the globals as it opens, and keeps its own backdrop.
class ZIDurirMoiveInfo : public MovieScreen {
 public:
  using MovieScreen::MovieScreen;

  // details.cpp
  void init(const host::Session& opener);
  void frame();
  void key_right() { moveFocus(+1); }
  void key_left() { moveFocus(-1); }
  void key_up() { focusRow(kPeopleRow); }
  void key_down() { focusRow(kButtonRow); }
  void keyOK();
  void otvoriActorInfo();  // "open"
  void credit();
  void openBackdrop();
  void addToFavorites();
  void close1();

  // fill.cpp
  void layoutFinished();
  static void resizePic(const py::Object& pic, const py::Object& w, const py::Object& h);

  // trailer.cpp
  void ZizaTrailer();
  void playTrailer();
  void playTrailer1();
  void playTrailerWithOldPlayer();

 private:
  static constexpr const char* kPeopleRow = "up";
  static constexpr const char* kButtonRow = "down";
  static constexpr int kSlots = 5;
  static constexpr int kDirectorSlot = 5;
  static constexpr const char* kBackdropFile = "backdrop_slika.jpg";

  struct OwnTitle : Title {
    std::string databaseId{};  // empty until it is found
    std::string backdrop{};    // the content of its picture file; empty without one
  };

  OwnTitle& title() const { return ownTitle->value(); }

  // The keys of a slot's widgets and attributes end in its number: "mActorsPic3".
  static std::string ofSlot(const char* key, int slot) { return key + std::to_string(slot); }
  host::Pixmap portrait(int slot) const {
    return host::Pixmap(object().item(ofSlot("mActorsPic", slot)));
  }

  // details.cpp
  void moveFocus(int step);
  void focusRow(const char* row);
  void openExtraInfo();
  void openSimilar();
  void choosePerson(int slot);

  // fill.cpp
  void showTexts();
  void setDirector(const std::string& name);
  void setDatabaseId(const std::string& id);
  void showPoster(MovieDatabase& database, PictureBudget& pictures);
  void findInDatabase(MovieDatabase& database);
  void showPeople(MovieDatabase& database, PictureBudget& pictures);
  void showPerson(MovieDatabase& database, PictureBudget& pictures, int slot);
  void showBackdrop(MovieDatabase& database, PictureBudget& pictures);

  // trailer.cpp
  void startTrailerLookup();
  void lookUpTrailer(const host::MessageDialog& notice, const std::string& id);
  std::string trailerTitle() const { return title().nameWithYear() + " - Trailer"; }

  Attribute<py::Boxed<OwnTitle>> ownTitle{this, "_zek_title"};
  Attribute<host::Timer> timer1{this, "timer1"};
  Attribute<int> indexSelection1{this, "indexSelection1"};  // the focused slot, from 1
  Attribute<std::string> traka{this, "traka"};              // "lane": the focused row
  Attribute<std::string> Zanimanje{this, "Zanimanje"};      // "profession": "cast" or "crew"
  Attribute<py::Object> mActorID{this, "mActorID"};
  Attribute<py::Object> t{this, "t"};  // the thread of the trailer lookup
  Attribute<py::Object> trailer_url{this, "trailer_url"};
  Item<host::Pixmap> mCover{this, "mCover"};
  Item<host::Pixmap> mBackdrop{this, "mBackdrop"};
  Item<host::Label> description{this, "description"};
  Item<host::Label> selectionMark{this, "selectionMark"};
  Item<host::ActionMap> shortcuts{this, "shortcuts"};
};

}  // namespace zek::movies
