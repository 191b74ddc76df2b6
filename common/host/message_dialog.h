#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "host/screen.h"
#include "system/text.h"

namespace zek::host {

// What the dialogs of the plug-in packages have in common.
class Dialog : public py::Handle {
 public:
  using Handle::Handle;

  template <class... Arguments>
  void start(const Arguments&... arguments) const {
    call("start", arguments...);
  }
  void stop() const { call("stop"); }
  py::Object response() const { return call("response"); }
  ActionMap keys() const { return ActionMap(object().item("actions")); }
};

namespace icon {
constexpr const char* kQuestion = "question";
constexpr const char* kError = "error";
constexpr const char* kInformation = "information";
constexpr const char* kAnimation = "animation";
}  // namespace icon

// ZEKMessage, of which each plug-in package has its own: notices and yes/no questions.
class MessageDialog : public Dialog {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kUntilStopped{-1};

  using Dialog::Dialog;

  // After the message come the icon, and optionally `red` and `YesNo`.
  template <class... Rest>
  void show(Duration duration, std::string_view title, std::string_view message,
            const Rest&... rest) const {
    start(duration.count(), sys::validText(title), sys::validText(message), rest...);
  }

  // Hides the message if one is shown, and tells whether one was.
  bool dismiss() const {
    const bool shown = object().attr("Shown").isTrue();
    if (shown) stop();
    return shown;
  }

  bool confirmed() const { return sys::lowerCase(response().str()) == "yes"; }
};

}  // namespace zek::host
