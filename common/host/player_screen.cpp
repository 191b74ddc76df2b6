// Players are the host's classes, which exist only while it runs, so each player here is a class
// made at run time. Ours (definePlayer) is a py::Class on the host's MoviePlayer, whose methods are
// the members of PlayerScreen. Another plug-in's player (refusablePlayer) is wrapped in a subclass
// that Python itself makes, as a `class` statement would, so that a constructor that raises does
// not leave the session stuck.
#include "host/player_screen.h"

#include <functional>
#include <memory>
#include <optional>

#include "python/class.h"
#include "python/error.h"
#include "system/errors.h"

namespace zek::host {

void PlayerScreen::init(const Session& opener, const py::Object& service) {
  const auto refusal =
      sys::failureOf([&] { py::global("MoviePlayer").call("__init__", *this, opener, service); });
  if (refusal) return becomeRefused(opener, *refusal);
  constexpr int kAboveTheBasePlayer = -2;
  skinName = "MoviePlayer";
  actions = keyMap(
      {"OkCancelActions", "InfobarSeekActions", "MediaPlayerActions", "MovieSelectionActions"},
      {{"cancel", "leavePlayer"}, {"stop", "leavePlayer"}}, kAboveTheBasePlayer);
}

void PlayerScreen::becomeRefused(const Session& opener, const std::string& reason) {
  // Whatever the player's parts had set up goes, and so does its skin, whose widgets a plain
  // screen lacks.
  initScreen(opener);
  object().setAttr("skin", R"(<screen position="0,0" size="0,0"/>)");
  closeWith(reason);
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
                Refused refused) {
  // A player that played closes with no result.
  const py::Object closed = py::makeFunction({"playerClosed", {"reason"_a = py::Object()}},
                                             [refused = std::move(refused)](py::Values values) {
                                               if (!values[0].isNone()) refused(values[0].str());
                                               return py::Object();
                                             });
  session.openWithCallback(closed, player, service);
}

// The subclass has the player's name and one member of its own, an `__init__` that calls the
// player's and turns a refused screen into a plain one. What went wrong is kept in cells that
// both closures share: the constructor fills them within the call of open, and the result
// callback reads them once the plain screen has closed.
RefusablePlayer refusablePlayer(const py::Object& player, Refused refused,
                                std::function<void()> lacking) {
  const auto refusal = std::make_shared<std::optional<std::string>>();
  const auto lacksPart = std::make_shared<bool>(false);
  const py::Object init = py::makeFunction(
      {"__init__", {"self", "session"}, py::OtherKeywords::collected, true},
      [player, refusal, lacksPart](py::Values values) {
        const py::Object& self = values[0];
        const py::Object arguments = py::Object::list({self, values[1]});
        arguments.call("extend", values[2]);
        *refusal = sys::failureOf([&] {
          try {
            player.attr("__init__").applyUnpacked(py::builtin("tuple")(arguments), values[3]);
          } catch (const py::Error& error) {
            *lacksPart = error.is("ImportError");
            throw;
          }
        });
        if (*refusal) PlayerScreen(self).becomeRefused(Session(values[1]), **refusal);
        return py::Object();
      });
  const py::Object members = py::Object::dict();
  members.setItem("__init__", py::asMethod(init));
  for (const char* name : {"__module__", "__qualname__", "__doc__"}) {
    members.setItem(name, player.attr(name));
  }
  // type(player)(name, bases, members) is what a `class` statement runs: the player's own
  // metaclass makes the subclass, as the host's screens have a metaclass of their own. The
  // names that tell a class in logs and to code that inspects it are the player's.
  const py::Object guarded =
      py::builtin("type")(player)(player.attr("__name__"), py::Object::tuple({player}), members);

  const py::Object closed =
      py::makeFunction({"playerClosed", {}, py::OtherKeywords::collected, true},
                       [refused = std::move(refused), lacking = std::move(lacking), refusal,
                        lacksPart](py::Values /*result*/) {
                         if (!*refusal) return py::Object();
                         if (*lacksPart && lacking) {
                           lacking();
                         } else {
                           refused(**refusal);
                         }
                         return py::Object();
                       });
  return {guarded, closed, refusal};
}

}  // namespace zek::host
