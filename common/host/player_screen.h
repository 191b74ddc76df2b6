#pragma once

#include "host/screen.h"

namespace zek::host {

// The host's movie player cut down to one file: EXIT, STOP and the end of the file all close it,
// without a question.
class PlayerScreen : public Screen {
 public:
  using Screen::Screen;

  void init(const Session& opener, const py::Object& service) {
    constexpr int kAboveTheBasePlayer = -2;
    py::global("MoviePlayer").call("__init__", *this, opener, service);
    skinName = "MoviePlayer";
    actions = keyMap(
        {"OkCancelActions", "InfobarSeekActions", "MediaPlayerActions", "MovieSelectionActions"},
        {{"cancel", "leavePlayer"}, {"stop", "leavePlayer"}}, kAboveTheBasePlayer);
  }

  void doEofInternal(const py::Object& /*playing*/) { close(); }

 private:
  Item<ActionMap> actions{this, "actions"};
};

}  // namespace zek::host
