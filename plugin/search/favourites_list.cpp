// The screen that lists the favourites, opens them and removes them.
#include <algorithm>

#include "plugin/definitions.h"
#include "plugin/files.h"
#include "plugin/logic/favourites.h"
#include "plugin/movie_screen.h"
#include "plugin/title_globals.h"
#include "python/class.h"
#include "system/errors.h"
#include "system/text.h"

namespace zek::movies {
namespace {

// The entries as the file has them, beside the rows of the list, which are their valid texts.
using Entries = py::Boxed<FavouriteIds>;

void removeFromFile(const Favourite& entry, std::size_t equalOnesBefore) {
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
    const auto read = [&] {
      FavouriteIds ids;
      const py::Object shown = py::Object::list({});
      readFavourites([&](const Favourite& entry) {
        const bool asIs = sys::isUtf8(entry.text);
        ids.add(entry, asIs);
        shown.append(asIs ? entry.text : sys::validText(entry.text));
      });
      entries = Entries::make(std::move(ids));
      rows = shown;
    };
    if (const auto failure = sys::failureOf(read)) {
      // No screen can be opened while this one is being laid out.
      return post([self = *this, failure] { self.session->openErrorBox(*failure); });
    }
    showEntries();
  }

  void removeFromFAV() {
    const Entries boxed = *entries;
    FavouriteIds& ids = boxed.value();
    if (ids.empty()) return;
    const auto index = static_cast<std::size_t>(list->selectedIndex());
    const Favourite entry = entryAt(ids, index);
    std::size_t equalOnesBefore = 0;
    for (std::size_t before = 0; before < index; ++before) {
      // Only a row of the same id needs its text.
      equalOnesBefore += ids.id(before) == entry.id && entryAt(ids, before) == entry ? 1 : 0;
    }
    if (const auto failure = sys::failureOf([&] { removeFromFile(entry, equalOnesBefore); })) {
      return reportFavouritesError("ZEKHbbTVplayer error on removeFromFAV func: ", *failure);
    }
    const std::string text = rows->item(index).str();
    ids.erase(index);
    rows->deleteItem(index);
    showEntries();
    notify(2s, text, tr("was removed from the favorites"));
  }

  // "Parse", and "parse the data"
  void Parsiraj() { deferFetch(); }
  void ParsirajPodatke() {
    const FavouriteIds& ids = entries->value();
    const auto index = static_cast<std::size_t>(list->selectedIndex());
    if (index >= ids.size()) return;
    movieID = std::string(ids.id(index));
    openTitle(*session, *movieID);
  }

 private:
  Favourite entryAt(const FavouriteIds& ids, std::size_t index) const {
    return ids.at(index, ids.isShownAsIs(index) ? rows->item(index).str() : std::string());
  }

  void showEntries() {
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
