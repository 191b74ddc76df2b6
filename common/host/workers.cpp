#include "host/workers.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "host/timer.h"
#include "python/function.h"
#include "python/interpreter.h"
#include "python/module.h"
#include "system/errors.h"

namespace zek::host {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};
constexpr const char* kMailboxGlobal = "_mailbox";

// Guarded by the interpreter lock. Its timer runs only while work is outstanding.
struct Mailbox {
  std::thread::id loopThread = std::this_thread::get_id();
  std::vector<Task> tasks;
  int runningWorkers = 0;
  std::optional<Timer> timer;
};

py::Boxed<Mailbox> mailbox() { return py::Boxed<Mailbox>(py::global(kMailboxGlobal)); }

void runReporting(const Task& task) {
  if (const auto failure = sys::failureOf(task)) {
    py::print(py::global("__name__").str() + " - background task failed: " + *failure);
  }
}

void deliver();

void deliverSoon(Mailbox& box) {
  if (!box.timer) box.timer = Timer::calling(py::makeCallback("deliver", deliver));
  box.timer->startOnce(kPollInterval);
}

void deliver() {
  const auto boxed = mailbox();
  Mailbox& box = boxed.value();
  for (const Task& task : std::exchange(box.tasks, {})) runReporting(task);
  if (box.runningWorkers > 0 || !box.tasks.empty()) deliverSoon(box);
}

}  // namespace

void prepareWorkers() { py::setGlobal(kMailboxGlobal, py::Boxed<Mailbox>::make()); }

py::Object startWorker(Task body, const char* name) {
  const auto boxed = mailbox();
  const py::Object target = py::makeCallback("worker", [boxed, body = std::move(body)] {
    runReporting(body);
    --boxed.value().runningWorkers;
  });
  py::Object thread = py::importFrom("threading", "Thread")(
      "target"_a = target, "name"_a = name != nullptr ? py::Object(name) : py::Object(),
      "daemon"_a = true);
  thread.call("start");
  // The worker may have ended already, but only this thread reads the count.
  ++boxed.value().runningWorkers;
  deliverSoon(boxed.value());
  return thread;
}

void postToLoop(Task task) {
  const auto boxed = mailbox();
  Mailbox& box = boxed.value();
  box.tasks.push_back(std::move(task));
  if (std::this_thread::get_id() == box.loopThread) deliverSoon(box);
}

}  // namespace zek::host
