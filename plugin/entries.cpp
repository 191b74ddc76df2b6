// What the host's plug-in loader and its menus see of the plug-in.
#include "host/host.h"
#include "host/session.h"
#include "plugin/definitions.h"

namespace zek::movies {
namespace {

using host::tr;

constexpr const char* kProductName = "ZIZa-ZEK";

std::vector<py::Object> descriptors() {
  const py::Object describe = py::global("PluginDescriptor");
  const std::string search = tr("Search with ZIZa-ZEK");
  return {
      describe("where"_a = describe.attr("WHERE_SESSIONSTART"), "fnc"_a = py::global("autostart")),
      describe("name"_a = search + "...", "description"_a = search,
               "where"_a = py::Object::list({describe.attr("WHERE_EVENTINFO")}),
               "fnc"_a = py::global("eventInfoMenu")),
      describe("name"_a = search + "...",
               "description"_a = tr("Search for movie info with ZIZa-ZEK") + "...",
               "where"_a = py::Object::list({describe.attr("WHERE_MOVIELIST")}),
               "fnc"_a = py::global("movieInfoMenu")),
      describe("name"_a = kProductName,
               "description"_a = tr("Most popular source for movie/TV content"),
               "where"_a = describe.attr("WHERE_MENU"), "fnc"_a = py::global("menuPanel")),
  };
}

std::vector<py::Object> menuPanel(const py::Object& menuid) {
  constexpr int kWeight = 3;
  if (!menuid.equals("zekmenu")) return {};
  return {py::Object::tuple({kProductName, py::global("main"), "zizazek", kWeight})};
}

void openProgrammeList(const host::Session& session) {
  session.open("ZIDurirMain", session.playingReference());
}

// The host answers None for a service, an information object or an event that it does not have.
template <class... Arguments>
py::Object askIfThere(const py::Object& object, const char* method, const Arguments&... arguments) {
  return object.isTrue() ? object.call(method, arguments...) : py::Object();
}

void searchIfNamed(const host::Session& session, const py::Object& name) {
  if (name.isTrue()) session.open("ZIDurirAutoStart", name);
}

void eventInfoMenu(const host::Session& session, const py::Object& eventName) {
  if (eventName.isTrue()) return searchIfNamed(session, eventName);
  const py::Object event = askIfThere(askIfThere(session.playingService(), "info"), "getEvent", 0);
  searchIfNamed(session, askIfThere(event, "getEventName"));
}

void movieInfoMenu(const host::Session& session, const py::Object& service) {
  const py::Object info = py::global("eServiceCenter").call("getInstance").call("info", service);
  searchIfNamed(session, askIfThere(info, "getName", service));
}

}  // namespace

void defineEntries() {
  py::defineEntry("menuPanel", menuPanel, "menuid");
  py::defineEntry("Plugins", descriptors);
  py::defineEntry("main", openProgrammeList, "session");
  py::defineEntry("eventInfoMenu", eventInfoMenu, "session", "eventName"_a = "");
  py::defineEntry("movieInfoMenu", movieInfoMenu, "session", "service");
}

}  // namespace zek::movies
