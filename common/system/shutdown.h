// The end of the process, as far as waiting for the outside world goes. Thread-safe: the loop, the
// workers and the interpreter's exit call these at once.
#pragma once

namespace zek::sys {

// From now on, whatever waits for a server or a peer gives up soon, and what would start such a
// wait fails at once. It cannot be undone.
void beginShutdown();

bool shuttingDown();

// How the process makes sure that beginShutdown is called as it ends. It may be called on any
// thread and by several at once; what it throws fails the wait that called it.
void arrangeShutdownBy(void (*arrange)());

// Called by whatever is about to wait for a server or a peer. The first such wait makes the
// arrangement, so that a process that never waits has nothing to arrange; until it succeeds,
// each next one tries again.
void prepareToWait();

}  // namespace zek::sys
