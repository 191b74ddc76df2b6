#pragma once

#include <string_view>

#include "python/handle.h"
#include "python/module.h"
#include "system/text.h"

namespace zek::host {

// The host's stack of screens. A screen class is given by its name among the module's globals,
// or as the class itself.
class Session : public py::Handle {
 public:
  struct ScreenClass {
    ScreenClass(const char* name) : type(py::global(name)) {}
    ScreenClass(py::Object given) : type(std::move(given)) {}
    py::Object type;
  };

  using Handle::Handle;

  template <class... Arguments>
  py::Object open(const ScreenClass& screen, const Arguments&... arguments) const {
    return call("open", screen.type, arguments...);
  }

  template <class... Arguments>
  py::Object openWithCallback(const py::Object& callback, const ScreenClass& screen,
                              const Arguments&... arguments) const {
    return call("openWithCallback", callback, screen.type, arguments...);
  }

  // A dialog is drawn over the screens but is not on their stack.
  template <class Dialog>
  Dialog makeDialog(const ScreenClass& dialog) const {
    return Dialog(call("instantiateDialog", dialog.type));
  }
  void deleteDialog(const py::Object& dialog) const { call("deleteDialog", dialog); }

  // The callback gets the typed text, or a false value when the keyboard is left.
  void openKeyboard(const py::Object& callback, std::string_view title,
                    std::string_view text) const {
    openWithCallback(callback, "VirtualKeyBoard", "title"_a = sys::validText(title),
                     "text"_a = sys::validText(text));
  }

  void openErrorBox(std::string_view text) const {
    open("MessageBox", sys::validText(text), py::global("MessageBox").attr("TYPE_ERROR"));
  }

  // Each of these is None while nothing plays.
  py::Object playingReference() const { return nav().call("getCurrentlyPlayingServiceReference"); }
  py::Object playingService() const { return nav().call("getCurrentService"); }

  py::Object recordTimer() const { return nav().attr("RecordTimer"); }

 private:
  py::Object nav() const { return object().attr("nav"); }
};

// What the keyboard gave its callback; empty when it was left without an answer.
inline std::string typedText(const py::Object& answer) {
  return answer.isTrue() ? answer.str() : std::string();
}

}  // namespace zek::host
