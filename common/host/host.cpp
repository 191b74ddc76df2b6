/*
 * Gives C++ callers the host's functions, settings and service references as typed values. The
 * host's names are looked up among the module's globals at the time of a call, so they must be
 * bound by then.
 */
#include "host/host.h"

#include "python/interpreter.h"
#include "python/module.h"
#include "system/geometry.h"
#include "system/text.h"

namespace zek::host {

std::string tr(std::string_view text) { return py::global("_")(text).as<std::string>(); }

bool fileExists(const std::string& path) { return py::global("fileExists")(path).isTrue(); }

int desktopWidth() { return py::global("getDesktop")(0).call("size").call("width").as<int>(); }

void reportSkinFit(const std::string& pluginName, int width) {
  constexpr int kHdReadyWidth = 1280;
  const char* verdict = " - skin je ispod 720p... ne bum islo";  // below 720p: it will not do
  if (width == kHdReadyWidth) verdict = " - skin 720p... ne bum islo";
  // A lower bound, unlike the exact match above: a desktop wider than full HD gets this verdict
  // too.
  if (width >= sys::kFullHd.width) verdict = " - skin 1080p... ok";
  py::print(pluginName + verdict);
}

py::Object skinAttributes(const std::string& skinFile) {
  return py::builtin("dict")("skinfile"_a = skinFile, "skin"_a = py::readText(skinFile));
}

Setting::Setting(const char* section, const char* key)
    : Handle(py::global("config").attr("plugins").attr(section).attr(key)) {}

ServiceReference ServiceReference::parse(const std::string& text) {
  return ServiceReference(py::global("eServiceReference")(text));
}

ServiceReference ServiceReference::make(int type, const std::string& path, std::string_view name) {
  ServiceReference reference(py::global("eServiceReference")(type, 0, path));
  // Only the name is made valid text; the path goes to the host as it was given.
  reference.call("setName", sys::validText(name));
  return reference;
}

py::Object importMakersPlayer() { return py::importFrom("Tools.VOVizarar.vovizarar", "VOVizarar"); }

}  // namespace zek::host
