// What the details screen is made of, and what its keys do.
#include "plugin/details/details.h"

#include <array>

#include "plugin/definitions.h"
#include "plugin/files.h"
#include "plugin/logic/favourites.h"
#include "plugin/title_globals.h"
#include "python/class.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/replace_file.h"

namespace zek::movies {
namespace {

struct FocusRow {
  int top;
  sys::Size size;
  const char* hint;
};

// Slots count from 1 and this array from 0, so slot 3 has its left edge at kSlotLefts[2], 1138.
// Both rows share these edges, which is why FocusRow holds only a top.
constexpr std::array kSlotLefts{638, 886, 1138, 1391, 1640};
constexpr FocusRow kButtonFocus{882, {225, 101}, "Press up/ok for actor Info"};
constexpr FocusRow kPeopleFocus{398, {225, 76}, "Press down/ok for movie Info"};
constexpr int kTrailerSlot = 2;

}  // namespace

void ZIDurirMoiveInfo::init(const host::Session& opener) {
  initScreen(opener, "ZIDurirMoiveInfo");
  ownTitle = py::Boxed<OwnTitle>::make(OwnTitle{titleFromGlobals()});
  // Images differ in where INFO goes. One gives "info" in WizardActions as the key goes down;
  // another gives no "info" in these contexts, but "showEventInfo" in MovieSelectionActions, which
  // both give as the key goes down, and nothing as it comes up. Either way one press is one credit.
  shortcuts = keyMap({"WizardActions", "SetupActions", "ColorActions", "DirectionActions",
                      "MoviePlayerActions", "MovieSelectionActions"},
                     {{"ok", "keyOK"},
                      {"cancel", "close1"},
                      {"info", "credit"},
                      {"showEventInfo", "credit"},
                      {"leavePlayer", "close"},
                      {"left", "key_left"},
                      {"right", "key_right"},
                      {"up", "key_up"},
                      {"down", "key_down"}});

  makeLabels({"mPlot", "mTitle", "mDirector", "mWriter", "mRating", "mGenre", "mCountry",
              "mRuntime", "mYear", "mStudio", "mReleased", "mRated", "mMetascore", "mActors"});
  for (int slot = 1; slot <= kSlots; ++slot) {
    object().setItem(ofSlot("mActors", slot), host::Label::make());
  }
  for (int slot = 1; slot <= kSlots; ++slot) {
    object().setItem(ofSlot("mActorsPic", slot), host::Pixmap::make());
  }
  mBackdrop = host::Pixmap::make();
  makeLabels({"mTrailer", "mInfo", "mExtra", "mFavorites", "mFanart", "description"});
  mCover = host::Pixmap::make();

  makeNoticeDialog();
  // Timers, key map and layout hook name their methods by string, so a method renamed in
  // defineZIDurirMoiveInfo must be renamed here too.
  timer = timerCalling("otvoriActorInfo");
  timer1 = timerCalling("playTrailer1");
  selectionMark = host::Label::make();
  indexSelection1 = kTrailerSlot;
  traka = kButtonRow;
  onLayoutFinish("layoutFinished");
}

// Redraws the focus from traka and indexSelection1, which the callers set first. For "up" and slot
// 3 the mark becomes 225 by 76 at (1138, 398).
void ZIDurirMoiveInfo::frame() {
  // traka is a Python attribute and could hold other text; if it names neither row, mark and hint
  // stay as they are.
  if (*traka != kButtonRow && *traka != kPeopleRow) return;
  const FocusRow& row = *traka == kButtonRow ? kButtonFocus : kPeopleFocus;
  selectionMark->instance().resize(row.size);
  selectionMark->instance().move({kSlotLefts.at(*indexSelection1 - 1), row.top});
  description->setText(tr(row.hint));
}

void ZIDurirMoiveInfo::moveFocus(int step) {
  const int slot = *indexSelection1 + step;
  // There is no wrapping: left of slot 1 and right of slot 5 nothing changes. This keeps
  // indexSelection1 in the range by which kSlotLefts and kButtons are indexed.
  if (slot < 1 || slot > kSlots) return;
  indexSelection1 = slot;
  frame();
}

// The slot stays when the row changes: up from the trailer button, slot 2, leads to the second
// actor.
void ZIDurirMoiveInfo::focusRow(const char* row) {
  traka = row;
  frame();
}

void ZIDurirMoiveInfo::keyOK() {
  using Details = ZIDurirMoiveInfo;
  // In slot order: slot 1 opens the extra info and slot 5 the similar titles.
  static constexpr std::array kButtons{&Details::openExtraInfo, &Details::playTrailer,
                                       &Details::openBackdrop, &Details::addToFavorites,
                                       &Details::openSimilar};
  // Clears the profession of an earlier choice; choosePerson sets it again only once it has an id.
  Zanimanje = "";
  if (*traka == kPeopleRow) return choosePerson(*indexSelection1);
  (this->*kButtons.at(*indexSelection1 - 1))();
}

void ZIDurirMoiveInfo::choosePerson(int slot) {
  const bool director = slot == kDirectorSlot;
  const std::string id = ofSlot("mActorID", slot);
  // showPerson sets this attribute last, after the portrait, so it is absent if the search or the
  // picture failed. If the cast is not available, showPeople looks up nobody, and the director has
  // no id either.
  if (!object().hasAttr(id.c_str())) {
    if (director) return notify(2s, tr("Director info"), tr("Sorry, no info for this director."));
    return notify(2s, tr("Actor info"), tr("Sorry, no info for this actor."));
  }
  // Id and profession are stored before the timer starts, because otvoriActorInfo takes no
  // arguments and reads both. "cast" and "crew" are also the names of the arrays from which the
  // person screen takes the films.
  mActorID = object().attr(id.c_str());
  Zanimanje = director ? "crew" : "cast";
  defer(*timer, 1s, director ? tr("Parsing director data") : tr("Parsing actor data"),
        tr("Please wait a moment..."));
}

void ZIDurirMoiveInfo::otvoriActorInfo() { session->open("ZIDurirPerson", mActorID, Zanimanje); }

void ZIDurirMoiveInfo::openExtraInfo() {
  session->open("ZIDurirExtraInfo", title().databaseId, title().type);
}

// "Jos" is "more".
void ZIDurirMoiveInfo::openSimilar() {
  session->open(py::importFrom(".jos", "ZIDurirJos"), title().databaseId,
                sys::validText(title().name), title().type);
}

// Without a picture folder of its own, the viewer gets no file to show.
void ZIDurirMoiveInfo::openBackdrop() {
  createTempdir();
  std::string file;
  // Read without the lock, which is sound: only the event loop, this thread, ever writes the
  // title, and `box` keeps it alive should the screen's attribute be dropped meanwhile.
  const py::Object box = ownTitle.object();
  // The reference to the backdrop is taken as the lambda is made, while the lock is still held;
  // calling title() inside would touch a Python attribute without it.
  py::unlocked([&, &backdrop = title().backdrop] {
    sys::attempt([&] {
      file = pictureFile(kBackdropFile);
      sys::removeTree(file);  // it may be another title's by now
      if (!backdrop.empty()) sys::writeNewFile(file, backdrop);
    });
  });
  // Reached after a failure too: `file` may then be empty or name a missing file, and the viewer
  // checks for that before it loads.
  session->open("ZIDurirMainBackdrop", file);
}

void ZIDurirMoiveInfo::addToFavorites() {
  const Favourite entry{title().nameWithYear(), title().id};
  bool known = false;
  const auto failure = sys::failureOf([&] {
    const std::string content = readFavourites();
    known = hasFavourite(content, entry.id);
    if (!known) writeFavourites(withFavourite(content, entry));
  });
  // The failure is looked at first: `known` is still false when the reading threw, and the user
  // would be told that the entry was added.
  if (failure) return reportFavouritesError("ZIZaZEK error on addToFAV func: ", *failure);
  if (known) return notify(3s, entry.text, tr("already exists in favorites"));
  notify(2s, entry.text, tr("was added to the favorites"));
}

void ZIDurirMoiveInfo::credit() {
  notify(3s, "ZIZa-ZEK v." + py::global("version").str(),
         "Made by the ZIZa-ZEK developers for Kelo9");
}

// The cancel key takes down a notice if there is one, and closes the screen only when dismiss()
// gives false. "leavePlayer" is mapped straight to close.
void ZIDurirMoiveInfo::close1() {
  if (!cacheDialog->dismiss()) close();
}

void defineZIDurirMoiveInfo() {
  using Details = ZIDurirMoiveInfo;
  py::Class<Details>("ZIDurirMoiveInfo", py::global("Screen"), skinOf("ZIDurirMoiveInfo"))
      // The eighteen values are required and never read: the globals hold the same.
      .def("__init__",
           {"session", "title", "cover", "plot", "director", "writer", "rating", "glasova", "genre",
            "country", "runtime", "year", "studio", "released", "rated", "metascore", "actors",
            "zizaID", "mType"},
           [](py::Values values) {
             // values[0] is the Python object itself. The C++ Details made here is a temporary,
             // gone after this statement, so what must last belongs in Python attributes and
             // items, not in plain C++ members.
             Details(values[0]).init(host::Session(values[1]));
             // Python accepts nothing but None from __init__.
             return py::Object();
           })
      .def("frame", &Details::frame)
      .def("key_right", &Details::key_right)
      .def("key_left", &Details::key_left)
      .def("key_up", &Details::key_up)
      .def("key_down", &Details::key_down)
      .def("keyOK", &Details::keyOK)
      .def("otvoriActorInfo", &Details::otvoriActorInfo)
      .def("credit", &Details::credit)
      .def("searchZIZA", &Details::searchZIZA)
      .def("searchReturn", &Details::searchReturn, "name")
      .def("fake", &Details::doNothing)
      .def("openBackdrop", &Details::openBackdrop)
      .def("addToFavorites", &Details::addToFavorites)
      .def("layoutFinished", &Details::layoutFinished)
      .def("resizePic", &Details::resizePic, "pic", "w", "h")
      .def("ZizaTrailer", &Details::ZizaTrailer)
      .def("playTrailer", &Details::playTrailer)
      .def("playTrailer1", &Details::playTrailer1)
      .def("playTrailerWithOldPlayer", &Details::playTrailerWithOldPlayer)
      .def("close1", &Details::close1)
      .define();
}

}  // namespace zek::movies
