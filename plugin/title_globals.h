// The module globals that carry a title from the screen that fetched it to the details screen.
#pragma once

#include <string>

#include "host/session.h"
#include "plugin/logic/title.h"

namespace zek::movies {

// Fetches the title through the package's `Movie`, leaves it in the globals and opens the details
// screen. Tells whether the title could be had.
bool openTitle(const host::Session& session, const std::string& id);

// The title that was fetched last.
Title titleFromGlobals();

}  // namespace zek::movies
