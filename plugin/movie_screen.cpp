#include "plugin/movie_screen.h"

#include "python/interpreter.h"

namespace zek::movies {

std::string searchText() { return py::global("tuplesubstrings").attr("value").str(); }

void setSearchText(const std::string& text) {
  py::global("tuplesubstrings").setAttr("value", text);
}

void MovieScreen::searchZIZA() {
  session->openKeyboard(method("searchReturn"), tr("ZIZa Title Search") + ":", searchText());
}

void MovieScreen::searchReturn(const py::Object& name) {
  if (name.isTrue()) search(name.str());
}

void MovieScreen::search(const std::string& text) {
  setSearchText(text);
  if (!text.empty()) session->openWithCallback(method("fake"), "ZIDurirConfirmMovie");
}

void MovieScreen::gotoEPGlist() { session->open("ZIDurirMain", session->playingReference()); }

host::ActionMap MovieScreen::listKeyMap(std::initializer_list<host::Binding> bindings) const {
  return keyMap(
      {"SetupActions", "DirectionActions", "ListboxActions", "ColorActions", "InputActions"},
      bindings);
}

void MovieScreen::setTexts(const LabelTexts& texts) const {
  for (const auto& [key, text] : texts) label(key).setText(text);
}

void MovieScreen::notify(Duration duration, const std::string& title, const std::string& text,
                         const char* kind) {
  cacheDialog->show(duration, title, text, kind);
}

void MovieScreen::defer(const host::Timer& step, Duration duration, const std::string& title,
                        const std::string& text) {
  constexpr auto kTimeToDraw = 20ms;
  notify(duration, title, text);
  step.startOnce(kTimeToDraw);
}

void MovieScreen::reportFavouritesError(const char* consolePrefix, const std::string& error) {
  py::print(consolePrefix + (" " + error));
  session->openErrorBox(error);
}

}  // namespace zek::movies
