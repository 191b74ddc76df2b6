// A worker computes and hands its result to the event loop. Only the loop touches widgets,
// dialogs and timers. Thread-safe: a worker, like the loop, may start another and post.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "python/object.h"

namespace zek::host {

using Task = std::function<void()>;

// To be called once, while the module is imported: that happens on the event loop.
void prepareWorkers();

// A started worker's thread, or why none could be had.
struct WorkerStart {
  py::Object thread;                   // None if it did not start
  std::optional<std::string> refusal;  // for the user to read
};

// Starts a daemon thread. Like all our code, the body holds the interpreter lock except inside
// py::unlocked. Its failure goes to the console. Where memory is short, no new thread's stack may
// fit: then the body never runs, and the action that wanted it tells the refusal and changes
// nothing, rather than let the error take the interface down.
[[nodiscard]] WorkerStart startWorker(Task body, const char* name = nullptr);

// Has the event loop run the task soon. Its failure goes to the console.
void postToLoop(Task task);

}  // namespace zek::host
