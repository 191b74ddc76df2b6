#include "host/player_screen.h"

#include "python/class.h"
#include "system/errors.h"

namespace zek::host {

void PlayerScreen::init(const Session& opener, const py::Object& service) {
  const auto refusal =
      sys::failureOf([&] { py::global("MoviePlayer").call("__init__", *this, opener, service); });
  if (refusal) {
    // Whatever the player's parts had set up goes, and so does its skin, whose widgets a plain
    // screen lacks.
    initScreen(opener);
    object().setAttr("skin", R"(<screen position="0,0" size="0,0"/>)");
    closeWith(*refusal);
    return;
  }
  constexpr int kAboveTheBasePlayer = -2;
  skinName = "MoviePlayer";
  actions = keyMap(
      {"OkCancelActions", "InfobarSeekActions", "MediaPlayerActions", "MovieSelectionActions"},
      {{"cancel", "leavePlayer"}, {"stop", "leavePlayer"}}, kAboveTheBasePlayer);
}

void definePlayer(const char* name, Leaving leaving) {
  py::Class<PlayerScreen> player(name, py::global("MoviePlayer"));
  player.def("__init__", &PlayerScreen::init, "session", "service");
  if (leaving == Leaving::atOnce) {
    player.def("leavePlayer", &PlayerScreen::leaveAtOnce);
  } else {
    player.def("leavePlayer", &PlayerScreen::leaveThroughConfirmation)
        .def("leavePlayerConfirmed", &PlayerScreen::leavePlayerConfirmed,
             "answer"_a = py::Object());
  }
  player.def("doEofInternal", &PlayerScreen::doEofInternal, "playing")
      .def("showMovies", &PlayerScreen::doNothing)
      .define();
}

void openPlayer(const Session& session, const char* player, const py::Object& service,
                std::function<void(const std::string&)> refused) {
  // A player that played closes with no result.
  const py::Object closed = py::makeFunction({"playerClosed", {"reason"_a = py::Object()}},
                                             [refused = std::move(refused)](py::Values values) {
                                               if (!values[0].isNone()) refused(values[0].str());
                                               return py::Object();
                                             });
  session.openWithCallback(closed, player, service);
}

}  // namespace zek::host
