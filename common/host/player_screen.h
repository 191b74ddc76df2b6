#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/screen.h"

namespace zek::host {

// The host's movie player cut down to one file: EXIT, STOP and the end of the file all close it,
// without a question.
//
// An image may refuse to make a player: one allows a single player at a time. A constructor that
// raises would leave the session stuck, so the screen becomes a plain one instead, which closes at
// once with the reason as its result, for the opener to show (see openPlayer).
class PlayerScreen : public Screen {
 public:
  using Screen::Screen;

  void init(const Session& opener, const py::Object& service);

  void leaveAtOnce() { close(); }
  // Through the class's leavePlayerConfirmed, so that a subclass's own runs.
  void leaveThroughConfirmation() { call("leavePlayerConfirmed"); }
  // The host passes the answer to its question; ours asks none, and leaves whatever it is.
  void leavePlayerConfirmed(const py::Object& /*answer*/) { close(); }
  void doEofInternal(const py::Object& /*playing*/) { close(); }

  // What a player that the host refused becomes.
  void becomeRefused(const Session& opener, const std::string& reason);

 private:
  Item<ActionMap> actions{this, "actions"};
};

enum class Leaving { atOnce, throughConfirmation };

// Binds a player class in the module, whose cancel and stop leave as `leaving` says.
void definePlayer(const char* name, Leaving leaving);

using Refused = std::function<void(const std::string& reason)>;

// Opens a player of ours. If the host refused it, `refused` gets the reason when the opener has
// its turn again.
void openPlayer(const Session& session, const char* player, const py::Object& service,
                Refused refused);

// Another's player class, in a subclass of the same name whose constructor never raises: a
// refused one becomes a plain screen, as ours do, and `closed` hands its reason to `refused`. If
// `lacking` is given, it runs in place of `refused` for a player that raised ImportError: a part
// of it is missing, as if it were not installed.
struct RefusablePlayer {
  py::Object type;
  py::Object closed;                                    // the result callback for the session
  std::shared_ptr<std::optional<std::string>> refusal;  // set within the call of open
};
RefusablePlayer refusablePlayer(const py::Object& player, Refused refused,
                                std::function<void()> lacking = {});

// Opens a guarded player with these arguments. Gives the screen, or None if the host refused it.
template <class... Arguments>
py::Object openGuarded(const Session& session, const RefusablePlayer& guarded,
                       const Arguments&... arguments) {
  const py::Object screen = session.openWithCallback(guarded.closed, guarded.type, arguments...);
  return *guarded.refusal ? py::Object() : screen;
}

// Opens another's player class, which the host may refuse as it does ours, with these arguments.
template <class... Arguments>
py::Object openRefusable(const Session& session, const py::Object& player, Refused refused,
                         const Arguments&... arguments) {
  return openGuarded(session, refusablePlayer(player, std::move(refused)), arguments...);
}

}  // namespace zek::host
