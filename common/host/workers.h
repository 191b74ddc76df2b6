// A worker computes and hands its result to the event loop. Only the loop touches widgets,
// dialogs and timers. Thread-safe: a worker, like the loop, may start another and post.
#pragma once

#include <functional>

#include "python/object.h"

namespace zek::host {

using Task = std::function<void()>;

// To be called once, while the module is imported: that happens on the event loop.
void prepareWorkers();

// Starts a daemon thread and gives its Python object. Like all our code, the body holds the
// interpreter lock except inside py::unlocked. Its failure goes to the console.
py::Object startWorker(Task body, const char* name = nullptr);

// Has the event loop run the task soon. Its failure goes to the console.
void postToLoop(Task task);

}  // namespace zek::host
