// An actor or a director: biography, filmography and pictures.
#include <stdexcept>

#include "plugin/definitions.h"
#include "plugin/details/movie_database.h"
#include "plugin/files.h"
#include "plugin/movie_screen.h"
#include "python/class.h"
#include "system/deployment.h"
#include "system/errors.h"

namespace zek::movies {
namespace {

// The current view is stored nowhere: FilmOrBio goes by the green caption that show() sets.
enum class View { biography, filmography, pictures };

// Reads each field by itself, so one that is missing stays empty and the others are still filled.
// A null record, left by a failed request, gives a person with all fields empty.
Person personOf(const Json& record) {
  Person person;
  const auto read = [&](std::string& value, const char* key, const char* end = "") {
    // The ending is added before the assignment, so a field that cannot be read gets no stray line
    // break.
    sys::attempt([&] { value = textOf(record.at(key)) + end; });
  };
  read(person.name, "name", "\n");
  read(person.birthday, "birthday");
  read(person.deathday, "deathday");
  read(person.birthplace, "place_of_birth");
  read(person.biography, "biography", "\n");
  read(person.siteId, "ziza_id");
  read(person.homepage, "homepage");
  return person;
}

void setVisible(const host::Instance& widget, bool visible) {
  visible ? widget.show() : widget.hide();
}

// Slow work is split in two: a key's method puts up a notice and starts a one-second timer, and
// the timer's method then asks the database. Each such task makes its own MovieDatabase, and so
// starts with a fresh time limit.
class ZIDurirPerson : public MovieScreen {
 public:
  using MovieScreen::MovieScreen;

  void init(const host::Session& opener, const py::Object& tmdbID, const py::Object& who) {
    initScreen(opener, "ZIDurirPerson");
    if (tmdbID.str().empty()) close();
    personTMDBid = tmdbID.str();
    personWHO = who.str();
    actions = listKeyMap({{"green", "FilmOrBio"},
                          {"yellow", "DajSlikeGlumca"},
                          {"cancel", "cancel"},
                          {"ok", "getmovieInfo"}});
    makeLabels(
        {"aTMDBid", "aName", "aInfo", "aBirth", "aBio", "aOther", "aExtra", "aGreen", "aYellow"});
    // The two Python lists live as long as the screen: loading clears and refills them in place,
    // then hands them to their menus again.
    films = py::Object::list({});
    pictures = py::Object::list({});
    filmList = host::MenuList::make(films);
    pictureList = host::MenuList::make(pictures);
    listPanel = host::Label::make();
    aCover = host::Pixmap::make();
    onLayoutFinish("LayoutFinished");
    makeNoticeDialog();
    // These strings must match the names bound in defineZIDurirPerson, where they stand for
    // loadFilms, loadPictures and getmovieInfo1.
    timer = timerCalling("dajSvefilmoveOdabranogGlumca1");
    timer2 = timerCalling("DajSlikeGlumca1");
    timer3 = timerCalling("getmovieInfo1");
    pictureList->onSelectionChanged(method("selectionChanged"));
  }

  void LayoutFinished() {
    show(View::biography);
    label("aYellow").setText(tr("Images"));

    // Declared outside the attempt so that it outlives a failure there. A person whose
    // "profile_path" is null makes the picture step throw, but the record is already filled and
    // the texts still appear.
    Json record;
    const bool hasPicture = sys::attempt([&] {
      MovieDatabase database;
      record = database.person(*personTMDBid);
      data = toPython(record);
      showPicture(database, record.at("profile_path").get<std::string>(), "personinfo.jpg");
    });
    if (!hasPicture) aCover->setFile(pluginFile("skin/images/nocover.jpg"));

    const Person person = personOf(record);
    setTitle((*personWHO == "crew" ? tr("Crew info") : tr("Actor info")) + ": " + person.name);
    setTexts(personLabels(person, sys::deployment().siteHost, tr));
  }

  // The green key's caption names the view that it leads to.
  void FilmOrBio() {
    // Captions are compared in their translated form, as show() wrote them. From the pictures the
    // caption is "Biography", so the green key leads there and not to the films.
    const std::string next = aGreen->text();
    if (next == tr("Biography")) return show(View::biography);
    if (next != tr("Filmography")) return;
    show(View::filmography);
    askForFilms();
  }

  void askForFilms() { defer(*timer, 1s, tr("Collecting movies"), tr("Please wait a moment...")); }

  void loadFilms() {
    sys::attempt([&] {
      films->call("clear");
      // The count is shown only if every entry had a title, as with twelve films "Filmography:
      // 12"; otherwise the caption stays as show() left it.
      if (list(MovieDatabase().personCredits(*personTMDBid, *personWHO), *films)) {
        aExtra->setText(tr("Filmography") + ": " + std::to_string(films->size()));
      }
    });
    // Outside the attempt, so that after a failure the menu shows what the list holds now, perhaps
    // nothing, and not the films of an earlier load.
    filmList->setList(films);
  }

  void askForPictures() {
    show(View::pictures);
    defer(*timer2, 1s, tr("Getting images list"), tr("Please wait a moment..."));
  }

  void loadPictures() {
    const bool loaded = sys::attempt([&] {
      pictures->call("clear");
      // Stricter than loadFilms: one entry without a path counts as failure, so the menu is not
      // given the list and the caption shows no count.
      if (!list(MovieDatabase().personImages(*personTMDBid), *pictures)) {
        throw std::runtime_error("a picture without its path");
      }
      pictureList->setList(pictures);
    });
    aExtra->setText(tr("Images") + (loaded ? ": " + std::to_string(pictures->size()) : ""));
  }

  void selectionChanged() {
    // If the row holds no text, or the download fails, the picture shown before stays.
    sys::attempt([&] {
      MovieDatabase database;
      showPicture(database, pictureList->current().as<std::string>(), "image.jpg");
    });
  }

  void getmovieInfo() { defer(*timer3, 1s, tr("Searching for ZIZa title"), tr("Wait...")); }

  void getmovieInfo1() {
    // An empty Python list is false, so nothing is searched for until films have been loaded.
    if (films->isTrue()) search(filmList->current().str());
  }

 private:
  // Changes only visibility and captions and loads nothing; the callers start the loading. It also
  // resets aExtra, which drops a count from an earlier load.
  void show(View view) {
    setVisible(filmList->instance(), view == View::filmography);
    setVisible(pictureList->instance(), view == View::pictures);
    if (view == View::biography) {
      listPanel->hide();
      aGreen->setText(tr("Filmography"));
      aExtra->setText(tr("Biography"));
    } else {
      listPanel->show();
      aGreen->setText(tr("Biography"));
      aExtra->setText(view == View::filmography ? tr("Filmography") : tr("Images"));
    }
  }

  // Appends what was read, and tells whether every element had it. Such answers can be long, so
  // they are not kept whole as the last answer: that becomes None.
  bool list(const FieldTexts& answer, const py::Object& rows) {
    data = py::Object();
    for (std::size_t i = 0; i < answer.texts.size(); ++i) rows.append(answer.texts[i]);
    // Rows were appended even when this is false; each caller decides what an incomplete answer
    // means.
    return answer.complete;
  }

  // Throws if the download or the loading fails, before the cover is touched; the callers catch
  // it. The file of that name is reused for the next picture.
  void showPicture(MovieDatabase& database, const std::string& path, const char* name) {
    database.downloadPicture("h632", path, pictureFile(name));
    aCover->setPicture(loadDownloaded(pictureFile(name)));
  }

  Attribute<std::string> personTMDBid{this, "personTMDBid"};
  Attribute<std::string> personWHO{this, "personWHO"};  // "cast" or "crew"
  // Shares its name with the menu below: this is the Python attribute, the menu is the screen's
  // item under that key. The two picture lists are paired in the same way.
  Attribute<py::Object> films{this, "actorMovieList"};
  Attribute<py::Object> pictures{this, "actorPicList"};
  Attribute<py::Object> data{this, "data"};  // the database's last answer
  Attribute<host::Timer> timer2{this, "timer2"};
  Attribute<host::Timer> timer3{this, "timer3"};
  Item<host::MenuList> filmList{this, "actorMovieList"};
  Item<host::MenuList> pictureList{this, "actorPicList"};
  // The method bound as "fake" does not clash with this, since the label is an item and not an
  // attribute.
  Item<host::Label> listPanel{this, "fake"};  // lies behind either list
  Item<host::Label> aExtra{this, "aExtra"};
  Item<host::Label> aGreen{this, "aGreen"};
  Item<host::Pixmap> aCover{this, "aCover"};
  Item<host::ActionMap> actions{this, "actions"};
};

}  // namespace

void defineZIDurirPerson() {
  py::Class<ZIDurirPerson>("ZIDurirPerson", py::global("Screen"), skinOf("ZIDurirPerson"))
      .def("__init__", &ZIDurirPerson::init, "session", "tmdbID", "who")
      .def("selectionChanged", &ZIDurirPerson::selectionChanged)
      .def("LayoutFinished", &ZIDurirPerson::LayoutFinished)
      // "Get all films of the chosen actor"
      .def("dajSvefilmoveOdabranogGlumca", &ZIDurirPerson::askForFilms)
      .def("dajSvefilmoveOdabranogGlumca1", &ZIDurirPerson::loadFilms)
      .def("getmovieInfo", &ZIDurirPerson::getmovieInfo)
      .def("getmovieInfo1", &ZIDurirPerson::getmovieInfo1)
      .def("FilmOrBio", &ZIDurirPerson::FilmOrBio)
      // "Get the actor's pictures"
      .def("DajSlikeGlumca", &ZIDurirPerson::askForPictures)
      .def("DajSlikeGlumca1", &ZIDurirPerson::loadPictures)
      .def("fake", &ZIDurirPerson::doNothing)
      .def("cancel", &ZIDurirPerson::close)
      .define();
}

}  // namespace zek::movies
