#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/session.h"
#include "host/workers.h"
#include "python/handle.h"

namespace zek::host {

using py::Attribute;
using py::Item;

// Takes keys while it is both enabled and begun. The host begins and ends the maps of a screen as
// that screen comes to the top and leaves it.
class ActionMap : public py::Handle {
 public:
  using Handle::Handle;

  bool enabled() const { return object().attr("enabled").isTrue(); }
  void setEnabled(bool enabled) const { call("setEnabled", enabled); }
  void execBegin() const { call("execBegin"); }
  void execEnd() const { call("execEnd"); }

  // Bound anew, the map gets none of the later events of the key that is down. For an action that
  // must run once a press: an image may give it twice, through two contexts of the map, as the key
  // goes down and again as it comes up.
  void forgetKeyDown() const {
    setEnabled(false);
    setEnabled(true);
  }
};

// An action of the host, and the name of the method that it calls.
struct Binding {
  const char* action;
  const char* method;
};

// The base of the views of our screens. A member function named init is the constructor.
// Attributes that are nobody else's business begin with "_zek_", to stay clear of the host's.
class Screen : public py::Handle {
 public:
  // Maps are asked by rising number; the host's default is 0.
  static constexpr int kScreenPriority = -1;

  using Handle::Handle;

  // The body of a method that exists only to be called.
  static void doNothing() {}

  void close() { call("close"); }
  void closeWith(const py::Object& result) { call("close", result); }

  // Without a priority the host's default applies.
  ActionMap keyMap(const std::vector<const char*>& contexts,
                   std::initializer_list<Binding> bindings,
                   std::optional<int> priority = kScreenPriority) const;

  Attribute<Session> session{this, "session"};

 protected:
  // Runs the constructor of the host's Screen.
  void initScreen(const Session& opener);
  void initScreen(const Session& opener, const char* name);

  py::Object method(const char* name) const { return object().attr(name); }
  void onLayoutFinish(const char* name) { object().attr("onLayoutFinish").append(method(name)); }
  void onClose(const char* name) { object().attr("onClose").append(method(name)); }
  void setTitle(std::string_view title) { call("setTitle", sys::validText(title)); }
  void makeLabel(const char* key, std::string_view text);
  void makeLabels(std::initializer_list<const char*> keys);  // empty ones

  // The host strips a closed screen of all its attributes.
  bool isClosed() const { return !session.exists() || session.object().isNone(); }

  // Whether another screen lies on top of this one.
  bool isCovered() const;

  // Like postToLoop, but the task is dropped if the screen has closed by then.
  void post(Task task) const;

  Attribute<std::string> skinName{this, "skinName"};
};

}  // namespace zek::host
