// Gives the host's event view and programme guide a TV key that searches for the programme, by
// wrapping their constructors.
#include "host/screen.h"
#include "plugin/definitions.h"
#include "plugin/guide.h"

namespace zek::movies {
namespace {

// The module globals that keep the host's own constructors.
constexpr const char* kKeptEventView = "newEventViewBase__init__";
constexpr const char* kKeptGuide = "newEPGSelection__init__";

struct Wrapper {
  const char* name;
  const char* sign;  // an attribute that only this kind of host class has
  std::vector<const char*> required;
  std::vector<const char*> optional;
};

Wrapper eventViewWrapper() {
  return {"EventViewBase__init__", "", {"Event", "Ref"}, {"callback", "similarEPGCB"}};
}

// Receiver images differ in the guide's constructor. The last variant suits all others.
std::vector<Wrapper> guideWrappers() {
  return {
      {"EPGSelectionVTi__init__",
       "setPiPService",
       {"session", "service"},
       {"zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB", "isEPGBar", "switchBouquet",
        "EPGNumberZap", "togglePiP"}},
      {"EPGSelectionATV__init__",
       "togglePIG",
       {"session"},
       {"service", "zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB", "EPGtype",
        "StartBouquet", "StartRef", "bouquets"}},
      {"EPGSelectionPLI__init__",
       "runPlugin",
       {"session"},
       {"service", "zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB", "parent"}},
      {"EPGSelection__init__",
       "__init__",
       {"session", "service"},
       {"zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB"}},
  };
}

void addSearchKey(const host::Screen& screen) {
  screen.object().setItem("youTubeAction",
                          screen.keyMap({"InfobarActions", "InfobarTeletextActions"},
                                        {{"showTv", "searchReturn"}}, std::nullopt));
}

void defineWrapper(const Wrapper& wrapper, const char* kept) {
  py::Signature signature{wrapper.name, {"self"}};
  for (const char* name : wrapper.required) signature.parameters.emplace_back(name);
  for (const char* name : wrapper.optional) signature.parameters.emplace_back(name, py::Object());
  py::define(signature, [kept](py::Values values) {
    py::global(kept).apply(std::vector<py::Argument>(values.begin(), values.end()));
    addSearchKey(host::Screen(values.front()));
    return py::Object();
  });
}

void hook(const py::Object& screenClass, const Wrapper& wrapper, const char* kept) {
  py::setGlobal(kept, screenClass.attr("__init__"));
  screenClass.setAttr("__init__", py::asMethod(py::global(wrapper.name)));
  screenClass.setAttr("searchReturn", py::asMethod(py::global("searchReturn")));
}

void autostart(const py::Object& /*session*/) {
  if (py::thisModule().hasAttr(kKeptEventView)) return;  // a wrapper must never wrap itself
  hook(py::global("EventViewBase"), eventViewWrapper(), kKeptEventView);
  const py::Object guide = py::global("EPGSelection");
  for (const Wrapper& wrapper : guideWrappers()) {
    if (guide.hasAttr(wrapper.sign)) return hook(guide, wrapper, kKeptGuide);
  }
}

void searchReturn(const host::Screen& self) {
  const py::Object& screen = self.object();
  const std::string name = nameOfEvent(screen.isInstanceOf(py::global("EventViewBase"))
                                           ? screen.attr("event")
                                           : GuideList(screen.item("list")).selectedEvent());
  if (!name.empty()) self.session->open("ZIDurirAutoStart", name);
}

}  // namespace

void defineHostHooks() {
  py::defineEntry("autostart", autostart, "session");
  py::define("searchReturn", searchReturn, "self");
  defineWrapper(eventViewWrapper(), kKeptEventView);
  for (const Wrapper& wrapper : guideWrappers()) defineWrapper(wrapper, kKeptGuide);
}

}  // namespace zek::movies
