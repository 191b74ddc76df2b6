// The screen that searches for the search text as it opens, and lists the hits.
#include "plugin/definitions.h"
#include "plugin/details/movie_database.h"
#include "plugin/files.h"
#include "plugin/logic/title_search.h"
#include "plugin/movie_screen.h"
#include "plugin/title_globals.h"
#include "python/class.h"
#include "system/deployment.h"
#include "system/errors.h"

namespace zek::movies {
namespace {

// None when nothing was found, or the search failed.
std::optional<std::vector<Hit>> findTitles(const std::string& text) {
  const sys::Deployment& deployment = sys::deployment();
  const auto request = searchRequest(deployment.searchUrl, deployment.siteHost, text);
  std::optional<Json> answer;
  py::unlocked(
      [&] { sys::attempt([&] { answer = parseJson(sys::HttpClient().fetchOk(request).body); }); });
  std::optional<std::vector<Hit>> hits;
  if (answer) {
    const auto shown = [](const Json& year) { return toPython(year).str(); };
    sys::attempt([&] { hits = hitsIn(*answer, shown); });
  }
  return hits;
}

class ZIDurirConfirmMovie : public MovieScreen {
 public:
  using MovieScreen::MovieScreen;

  // With a title id the screen searches nothing and only leads on to that title.
  void init(const host::Session& opener, const std::string& titleId, const std::string& caption) {
    initScreen(opener, "ZIDurirConfirmMovie");
    makeLabels({"mSearch", "mGotoEPG", "subTitle"});
    actions = listKeyMap({{"green", "gotoEPGlist"},
                          {"yellow", "searchZIZA"},
                          {"cancel", "izlaz"},
                          {"ok", "Parsiraj"}});
    zizaTT = titleId;
    naslov = caption;
    rows = py::Object::list({});
    list = host::ListSource::make(rows);
    onLayoutFinish("layoutFinished");
    timer = timerCalling("ParsirajPodatke");
    makeNoticeDialog();

    if (isTitleId(titleId)) return Parsiraj();
    if (searchText().empty()) return close();
    dohvatiPretragu(searchText());
  }

  // "Fetch the search"
  void dohvatiPretragu(const std::string& search_query) {
    const auto hits = findTitles(search_query);
    if (!hits) return close();
    rows = py::Object::list({});
    for (const Hit& hit : *hits) rows->append(py::Object::tuple({hit.text, "", hit.id, ""}));
    list->setList(rows);
  }

  void layoutFinished() {
    setTitle(*naslov);
    setTexts({{"mSearch", tr("Manual Search")},
              {"mGotoEPG", tr("Single EPG Search")},
              {"subTitle", tr("Found") + ": " + std::to_string(rows->size())}});
  }

  // "Parse", and "parse the data"
  void Parsiraj() { deferFetch(); }
  void ParsirajPodatke() {
    const bool leadsOn = isTitleId(*zizaTT);
    const std::string id = leadsOn ? *zizaTT : selectedId();
    if (isTitleId(id) && openTitle(*session, sys::trimmed(id)) && leadsOn) close();
  }

 private:
  std::string selectedId() const {
    constexpr int kIdColumn = 2;
    return rows->isTrue() ? rows->item(list->selectedIndex()).item(kIdColumn).str() : "";
  }

  Attribute<std::string> zizaTT{this, "zizaTT"};
  Attribute<std::string> naslov{this, "naslov"};  // the window's title
  Attribute<py::Object> rows{this, "zizaList"};
  Item<host::ListSource> list{this, "zizaList"};
  Item<host::ActionMap> actions{this, "actions"};
};

}  // namespace

void defineZIDurirConfirmMovie() {
  using HitList = ZIDurirConfirmMovie;
  py::Class<HitList>("ZIDurirConfirmMovie", py::global("Screen"), skinOf("ZIDurirConfirmMovie"))
      .def("__init__", &HitList::init, "session", "zizaTT"_a = "",
           "naslov"_a = tr("Confirm ZIZa title"))
      .def("dohvatiPretragu", &HitList::dohvatiPretragu, "search_query")
      .def("layoutFinished", &HitList::layoutFinished)
      .def("searchZIZA", &HitList::searchZIZA)
      .def("gotoEPGlist", &HitList::gotoEPGlist)
      .def("searchReturn", &HitList::searchReturn, "name")
      .def("fake", &HitList::doNothing)
      .def("izlaz", &HitList::close)  // "exit"
      .def("Parsiraj", &HitList::Parsiraj)
      .def("ParsirajPodatke", &HitList::ParsirajPodatke)
      .define();
}

}  // namespace zek::movies
