// The host's free-standing services. This folder finds the host's classes among the globals of
// the module, which binds those that it uses when it is imported.
#pragma once

#include <string>
#include <string_view>

#include "python/handle.h"

namespace zek::host {

// The text in the user's language, from the plug-in package's catalogue.
std::string tr(std::string_view text);

bool fileExists(const std::string& path);

int desktopWidth();

// The console line that tells whether the skins suit a desktop of this width.
void reportSkinFit(const std::string& pluginName, int width);

// The class attributes `skinfile` and `skin` of a screen class.
py::Object skinAttributes(const std::string& skinFile);

// The entry config.plugins.<section>.<key> of the host's settings tree.
class Setting : public py::Handle {
 public:
  Setting(const char* section, const char* key);

  py::Object value() const { return object().attr("value"); }
  py::Object getValue() const { return call("getValue"); }
  void setValue(const py::Object& value) const { call("setValue", value); }
  void save() const { call("save"); }
};

// Something that the host can play.
class ServiceReference : public py::Handle {
 public:
  // The service type of the host's own media framework.
  static constexpr int kMediaFramework = 4097;

  using Handle::Handle;
  static ServiceReference parse(const std::string& text);
  static ServiceReference make(int type, const std::string& path, std::string_view name);
};

// The screen class of the maker's player. Raises ImportError where that package is missing.
py::Object importMakersPlayer();

}  // namespace zek::host
