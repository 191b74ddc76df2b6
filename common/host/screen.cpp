/*
 * Sets up screens through the Python object behind the handle: initScreen runs the host's
 * constructor, and labels go in as items of the screen.
 */
#include "host/screen.h"

#include "host/widgets.h"

namespace zek::host {

ActionMap Screen::keyMap(const std::vector<const char*>& contexts,
                         std::initializer_list<Binding> bindings,
                         std::optional<int> priority) const {
  const py::Object actions = py::Object::dict();
  // The method is looked up on the object now, so a subclass's own is the one bound, and it must
  // exist already.
  for (const Binding& binding : bindings) actions.setItem(binding.action, method(binding.method));
  const py::Object make = py::global("ActionMap");
  return ActionMap(priority ? make(contexts, actions, *priority) : make(contexts, actions));
}

void Screen::initScreen(const Session& opener) {
  session = opener;
  py::global("Screen").call("__init__", *this, opener);
}

void Screen::initScreen(const Session& opener, const char* name) {
  initScreen(opener);
  skinName = name;
}

void Screen::makeLabel(const char* key, std::string_view text) {
  object().setItem(key, Label::make(text));
}

void Screen::makeLabels(std::initializer_list<const char*> keys) {
  for (const char* key : keys) makeLabel(key, "");
}

bool Screen::isCovered() const {
  // A screen without the attribute counts as not covered.
  return object().hasAttr("execing") && !object().attr("execing").isTrue();
}

void Screen::post(Task task) const {
  // Captured by copy, since the caller's handle may be gone by the task's turn; whether the screen
  // has closed is asked only then.
  postToLoop([screen = *this, task = std::move(task)] {
    if (!screen.isClosed()) task();
  });
}

}  // namespace zek::host
