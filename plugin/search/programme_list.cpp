// The programmes of one service, each of which can be looked up.
#include "plugin/definitions.h"
#include "plugin/files.h"
#include "plugin/guide.h"
#include "plugin/movie_screen.h"
#include "python/class.h"
#include "system/errors.h"

namespace zek::movies {
namespace {

class ZIDurirMain : public MovieScreen {
 public:
  using MovieScreen::MovieScreen;

  void init(const host::Session& opener, const py::Object& service) {
    initScreen(opener, "ZIDurirMain");
    makeLabels({"description", "Favorites", "subTitle", "ManualSearch"});
    Event = py::global("Event")();
    type = py::global("EPG_TYPE_SINGLE");
    Service = py::global("ServiceEvent")();
    currentService = py::global("ServiceReference")(service);
    list = GuideList(py::global("EPGList")("type"_a = type,
                                           "selChangedCB"_a = method("onSelectionChanged"),
                                           "timer"_a = opener.recordTimer()));
    myActionMap =
        keyMap({"SetupActions", "ColorActions", "MenuActions"}, {{"ok", "pokreniPretraguEPGTitla"},
                                                                 {"cancel", "cancel"},
                                                                 {"yellow", "openFavorites"},
                                                                 {"green", "searchZIZA"}});
    makeNoticeDialog();
    onLayoutFinish("LayoutFinished");
    timer = timerCalling("DajText");
  }

  void LayoutFinished() {
    createTempdir();
    setTitle("ZIZa-ZEK - " + py::global("version").str());
    setTexts({{"description", tr("Choose an event and press OK")},
              {"Favorites", tr("Favorites")},
              {"subTitle", tr("Single EPG Search")},
              {"ManualSearch", tr("Manual Search ZIZa")}});
    KreirajEPGlist();
  }

  // "Create the guide list"
  void KreirajEPGlist() {
    list->recalcEntrySize();
    Service->call("newService", currentService->attr("ref"));
    instance->setTitle("ZIZA selection - " + currentService->call("getServiceName").str());
    list->fillSingleEPG(currentService);
  }

  void onSelectionChanged() { Event->call("newEvent", list->selectedEvent()); }

  // "Start the search for the programme's title"
  void pokreniPretraguEPGTitla() {
    defer(*timer, 1s, tr("Searching for ZIZa title"), tr("Wait..."));
  }

  // "Get the text"
  void DajText() {
    sys::attempt([&] {
      const py::Object event = list->selectedEvent();
      if (event.isNone()) return;
      // A name that cannot be read leaves the last search text as it was.
      const py::Object name = event.call("getEventName");
      if (name.isText()) search(cleanedTitle(name.str()));
    });
  }

  void askForTitle() {
    const auto preset =
        sys::resultOr<std::string>("", [&] { return nameOfEvent(list->selectedEvent()); });
    session->openKeyboard(method("searchReturn"), tr("ZIZA Title Search") + ":", preset);
  }

  void openFavorites() {
    if (!favouritesExist()) return notify(2s, tr("Favorites"), tr("No Favorites yet"));
    session->open("ZIDurirFavorites");
  }

  void cancel() {
    sys::attempt(obrisiTMP);
    closeWith(py::Object());
  }

 private:
  Attribute<host::Instance> instance{this, "instance"};
  Attribute<py::Object> type{this, "type"};
  Attribute<py::Object> currentService{this, "currentService"};
  Item<py::Object> Event{this, "Event"};
  Item<py::Object> Service{this, "Service"};
  Item<GuideList> list{this, "list"};
  Item<host::ActionMap> myActionMap{this, "myActionMap"};
};

}  // namespace

void defineZIDurirMain() {
  host::reportSkinFit("ZIZaZEK", py::global("size_width").as<int>());
  py::Class<ZIDurirMain>("ZIDurirMain", py::global("Screen"), skinOf("ZIDurirMain"))
      .def("__init__", &ZIDurirMain::init, "session", "service")
      .def("LayoutFinished", &ZIDurirMain::LayoutFinished)
      .def("KreirajEPGlist", &ZIDurirMain::KreirajEPGlist)
      .def("onSelectionChanged", &ZIDurirMain::onSelectionChanged)
      .def("pokreniPretraguEPGTitla", &ZIDurirMain::pokreniPretraguEPGTitla)
      .def("DajText", &ZIDurirMain::DajText)
      .def("fake", &ZIDurirMain::doNothing)
      .def("cancel", &ZIDurirMain::cancel)
      .def("searchZIZA", &ZIDurirMain::askForTitle)
      .def("searchReturn", &ZIDurirMain::searchReturn, "name")
      .def("openFavorites", &ZIDurirMain::openFavorites)
      .define();
}

}  // namespace zek::movies
