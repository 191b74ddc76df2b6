// The screen that lists the favourites, opens them and removes them.
#include <algorithm>

#include "plugin/definitions.h"
#include "plugin/files.h"
#include "plugin/logic/favourites.h"
#include "plugin/movie_screen.h"
#include "plugin/title_globals.h"
#include "python/class.h"
#include "system/errors.h"

namespace zek::movies {
namespace {

// The entries as the file has them. The rows of the list are their valid texts.
using Entries = py::Boxed<std::vector<Favourite>>;

void removeFromFile(const std::vector<Favourite>& entries, int index) {
  const Favourite& entry = entries.at(index);
  const auto equalOnesBefore = std::count(entries.begin(), entries.begin() + index, entry);
  const std::string content = readFavourites();  // a details screen may have added to it
  const std::string rest = withoutFavourite(content, entry, equalOnesBefore);
  if (rest != content) writeFavourites(rest);
}

class ZIDurirFavorites : public MovieScreen {
 public:
  using MovieScreen::MovieScreen;

  void init(const host::Session& opener) {
    initScreen(opener, "ZIDurirFavorites");
    actions = listKeyMap({{"cancel", "close"},
                          {"ok", "Parsiraj"},
                          {"green", "removeFromFAV"},
                          {"yellow", "gotoEPGlist"}});
    makeLabels({"subTitle", "epgSearch", "remove"});
    entries = Entries::make();
    rows = py::Object::list({});
    list = host::MenuList::make(rows);
    onLayoutFinish("LayoutFinished");
    timer = timerCalling("ParsirajPodatke");
    makeNoticeDialog();
  }

  void LayoutFinished() {
    setTitle(tr("My Favorites"));
    setTexts({{"epgSearch", tr("EPG Search")}, {"remove", tr("Remove from Favorites")}});
    openFavorites();
  }

  void openFavorites() {
    if (!favouritesExist()) return;
    const auto read = [&] { entries = Entries::make(parseFavourites(readFavourites())); };
    if (const auto failure = sys::failureOf(read)) {
      // No screen can be opened while this one is being laid out.
      return post([self = *this, failure] { self.session->openErrorBox(*failure); });
    }
    showEntries();
  }

  void removeFromFAV() {
    const Entries boxed = *entries;
    std::vector<Favourite>& all = boxed.value();
    if (all.empty()) return;
    const int index = list->selectedIndex();
    if (const auto failure = sys::failureOf([&] { removeFromFile(all, index); })) {
      return reportFavouritesError("ZEKHbbTVplayer error on removeFromFAV func: ", *failure);
    }
    const std::string text = all[index].text;
    all.erase(all.begin() + index);
    showEntries();
    notify(2s, text, tr("was removed from the favorites"));
  }

  // "Parse", and "parse the data"
  void Parsiraj() { deferFetch(); }
  void ParsirajPodatke() {
    const py::Object row = list->currentSelection();
    if (!row.isTrue()) return;
    movieID = row.item(1).str();
    openTitle(*session, *movieID);
  }

 private:
  void showEntries() {
    rows->call("clear");
    for (const Favourite& entry : entries->value()) {
      rows->append(std::pair(sys::validText(entry.text), entry.id));
    }
    list->setList(rows);
    label("subTitle").setText(tr("Favorites") + ": " + std::to_string(rows->size()));
  }

  Attribute<Entries> entries{this, "_zek_entries"};
  Attribute<py::Object> rows{this, "favList"};
  Attribute<std::string> movieID{this, "movieID"};
  Item<host::MenuList> list{this, "favList"};
  Item<host::ActionMap> actions{this, "actions"};
};

}  // namespace

void defineZIDurirFavorites() {
  py::Class<ZIDurirFavorites>("ZIDurirFavorites", py::global("Screen"), skinOf("ZIDurirFavorites"))
      .def("__init__", &ZIDurirFavorites::init, "session")
      .def("LayoutFinished", &ZIDurirFavorites::LayoutFinished)
      .def("gotoEPGlist", &ZIDurirFavorites::gotoEPGlist)
      .def("openFavorites", &ZIDurirFavorites::openFavorites)
      .def("removeFromFAV", &ZIDurirFavorites::removeFromFAV)
      .def("Parsiraj", &ZIDurirFavorites::Parsiraj)
      .def("ParsirajPodatke", &ZIDurirFavorites::ParsirajPodatke)
      .define();
}

}  // namespace zek::movies
