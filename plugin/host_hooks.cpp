// Gives the host's event view and programme guide a TV key that searches for the programme, by
// wrapping their constructors.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "host/screen.h"
#include "plugin/definitions.h"
#include "plugin/guide.h"
#include "python/interpreter.h"

namespace zek::movies {
namespace {

// The module globals that keep the host's own constructors.
constexpr const char* kKeptEventView = "newEventViewBase__init__";
constexpr const char* kKeptGuide = "newEPGSelection__init__";

// A wrapper's parameters after `self`: the first `required` of them have no default, and the
// others default to None.
struct Wrapper {
  static constexpr std::size_t kMostParameters = 10;

  const char* name;
  std::size_t required;
  std::array<const char*, kMostParameters> parameters;  // the unused ones are null

  std::span<const char* const> names() const {
    return {parameters.begin(), std::ranges::find(parameters, nullptr)};
  }
};

constexpr Wrapper kEventViewWrapper{
    "EventViewBase__init__", 2, {"Event", "Ref", "callback", "similarEPGCB"}};

// Receiver images differ in the guide's constructor. The module defines these in this order.
constexpr std::array kGuideWrappers{
    Wrapper{"EPGSelection__init__",
            2,
            {"session", "service", "zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB"}},
    Wrapper{"EPGSelectionVTi__init__",
            2,
            {"session", "service", "zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB",
             "isEPGBar", "switchBouquet", "EPGNumberZap", "togglePiP"}},
    Wrapper{"EPGSelectionATV__init__",
            1,
            {"session", "service", "zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB",
             "EPGtype", "StartBouquet", "StartRef", "bouquets"}},
    Wrapper{"EPGSelectionPLI__init__",
            1,
            {"session", "service", "zapFunc", "eventid", "bouquetChangeCB", "serviceChangeCB",
             "parent"}},
};

// An attribute that only one kind of guide has, and its wrapper, in the order in which they are
// tried. A guide without any of them gets the generic wrapper.
struct Sign {
  const char* attribute;
  const char* wrapper;
};
constexpr std::array kGuideSigns{
    Sign{"setPiPService", "EPGSelectionVTi__init__"},
    Sign{"togglePIG", "EPGSelectionATV__init__"},
    Sign{"runPlugin", "EPGSelectionPLI__init__"},
};

// The event view class that the hooks went into, as a weak reference. The library holds it, which
// every import of the module shares: a mark in the module would be lost with the module object
// that a new import makes, and a second install would then wrap the first one's wrappers.
_object* hookedEventView = nullptr;  // a raw reference: a destructor would run too late

bool isHooked(const py::Object& eventView) {
  return hookedEventView != nullptr && py::Object::borrow(hookedEventView)().is(eventView);
}

void markHooked(const py::Object& eventView) {
  if (hookedEventView != nullptr) py::Object::steal(hookedEventView);  // dropped at once
  hookedEventView = py::importFrom("weakref", "ref")(eventView).release();
}

void addSearchKey(const host::Screen& screen) {
  screen.object().setItem("youTubeAction",
                          screen.keyMap({"InfobarActions", "InfobarTeletextActions"},
                                        {{"showTv", "searchReturn"}}, std::nullopt));
}

// The values are the module that defined the wrapper, the wrapper's own parameters (`own` of them,
// `self` first), then the other values and the other keywords. The own values go on by position,
// and the others after them, as they came: images pass further values, such as a parent screen,
// to their own constructors.
void constructWrapped(const char* kept, std::size_t own, py::Values values) {
  const py::Values given = values.subspan(1, own);
  const py::Object positional = py::Object::list({});
  for (const py::Object& value : given) positional.append(value);
  positional.call("extend", values[own + 1]);
  values[0].attr(kept).applyUnpacked(py::builtin("tuple")(positional), values[own + 2]);
  addSearchKey(host::Screen(given.front()));
}

void defineWrapper(const Wrapper& wrapper, const char* kept) {
  py::Signature signature{wrapper.name, {"self"}, py::OtherKeywords::collected, true};
  for (const char* name : wrapper.names().first(wrapper.required)) {
    signature.parameters.emplace_back(name);
  }
  for (const char* name : wrapper.names().subspan(wrapper.required)) {
    signature.parameters.emplace_back(name, py::Object());
  }
  const std::size_t own = signature.parameters.size();
  // The wrapper looks the kept constructor up in the module that defined it, as a `def` would:
  // that module installed it, whatever later imports have made since.
  const py::Object module = py::thisModule();
  py::setGlobal(wrapper.name,
                py::makeFunctionLikeDef(module.attr("__name__").str(), std::move(signature),
                                        [kept, own](py::Values values) {
                                          constructWrapped(kept, own, values);
                                          return py::Object();
                                        },
                                        {module}));
}

void autostart(const py::Object& /*session*/) {
  const py::Object eventView = py::global("EventViewBase");
  if (isHooked(eventView)) return;
  py::setGlobal(kKeptEventView, eventView.attr("__init__"));
  eventView.setAttr("__init__", py::asMethod(py::global(kEventViewWrapper.name)));
  markHooked(eventView);
  eventView.setAttr("searchReturn", py::asMethod(py::global("searchReturn")));

  const py::Object guide = py::global("EPGSelection");
  py::setGlobal(kKeptGuide, guide.attr("__init__"));
  const auto* const sign = std::ranges::find_if(
      kGuideSigns, [&](const Sign& each) { return guide.hasAttr(each.attribute); });
  const char* wrapper = sign != kGuideSigns.end() ? sign->wrapper : kGuideWrappers.front().name;
  guide.setAttr("__init__", py::asMethod(py::global(wrapper)));
  guide.setAttr("searchReturn", py::asMethod(py::global("searchReturn")));
}

void searchReturn(const host::Screen& self) {
  const py::Object& screen = self.object();
  std::string name;
  if (screen.isInstanceOf(py::global("EventViewBase"))) {
    const py::Object event = screen.attr("event");
    if (event.isTrue()) name = nameOfEvent(event);
  } else {
    name = nameOfEvent(GuideList(screen.item("list")).selectedEvent());
  }
  if (!name.empty()) self.session->open("ZIDurirAutoStart", name);
}

}  // namespace

void defineHostHooks() {
  py::defineEntry("autostart", autostart, "session");
  py::define("searchReturn", searchReturn, "self");
  defineWrapper(kEventViewWrapper, kKeptEventView);
  for (const Wrapper& wrapper : kGuideWrappers) defineWrapper(wrapper, kKeptGuide);
}

}  // namespace zek::movies
