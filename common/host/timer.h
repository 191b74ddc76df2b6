#pragma once

#include <chrono>

#include "python/handle.h"
#include "python/module.h"

namespace zek::host {

// A timer of the event loop. It fires only while somebody holds it.
class Timer : public py::Handle {
 public:
  using Handle::Handle;
  static Timer make() { return Timer(py::global("eTimer")()); }

  static Timer calling(const py::Object& callback) {
    Timer timer = make();
    timer.addCallback(callback);
    return timer;
  }

  void addCallback(const py::Object& callback) const { object().attr("callback").append(callback); }

  // The other way to add a callback, which only some receivers have. It lasts as long as the
  // returned object.
  py::Object connect(const py::Object& callback) const {
    return object().attr("timeout").call("connect", callback);
  }

  void startOnce(std::chrono::milliseconds delay) const { call("start", delay.count(), true); }
  void stop() const { call("stop"); }
};

}  // namespace zek::host
