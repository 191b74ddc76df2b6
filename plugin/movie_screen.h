#pragma once

#include <chrono>
#include <string>

#include "host/host.h"
#include "host/message_dialog.h"
#include "host/timer.h"
#include "host/widgets.h"
#include "plugin/logic/captions.h"

namespace zek::movies {

using host::Attribute;
using host::Item;
using host::tr;
using namespace std::chrono_literals;

// The text that the next title search screen will search for.
std::string searchText();
void setSearchText(const std::string& text);

// What the plug-in's screens share: a notice dialog, deferred steps, and ways into the search.
// A notice takes no keys. Screens that open the search have a method `fake`, which does nothing,
// as its callback.
class MovieScreen : public host::Screen {
 public:
  using Screen::Screen;

  // The typed search: the keyboard, preset with the search text, and its callback.
  void searchZIZA();
  void searchReturn(const py::Object& name);

  // Opens the programme list of the playing service.
  void gotoEPGlist();

 protected:
  using Duration = host::MessageDialog::Duration;

  void makeNoticeDialog() { cacheDialog = session->makeDialog<host::MessageDialog>("ZEKMessage"); }
  host::Timer timerCalling(const char* name) const { return host::Timer::calling(method(name)); }
  host::ActionMap listKeyMap(std::initializer_list<host::Binding> bindings) const;
  host::Label label(const std::string& key) const { return host::Label(object().item(key)); }
  void setTexts(const LabelTexts& texts) const;

  void notify(Duration duration, const std::string& title, const std::string& text,
              const char* kind = host::icon::kInformation);

  // Shows a notice, and has the timer start the blocking work once the host has drawn it.
  void defer(const host::Timer& step, Duration duration, const std::string& title,
             const std::string& text);

  // The deferred step that leads to a title's details.
  void deferFetch() { defer(*timer, 2s, tr("Collecting data"), tr("Please wait a moment...")); }

  // Stores the search text and, unless it is empty, opens the title search on top.
  void search(const std::string& text);

  void reportFavouritesError(const char* consolePrefix, const std::string& error);

  Attribute<host::MessageDialog> cacheDialog{this, "cacheDialog"};
  Attribute<host::Timer> timer{this, "timer"};
};

}  // namespace zek::movies
