// The end of the process, as far as waiting for the outside world goes.
#pragma once

namespace zek::sys {

// From now on, whatever waits for a server or a peer gives up soon, and what would start such a
// wait fails at once. It cannot be undone.
void beginShutdown();

bool shuttingDown();

}  // namespace zek::sys
