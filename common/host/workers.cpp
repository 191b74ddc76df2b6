#include "host/workers.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "host/host.h"
#include "host/timer.h"
#include "python/error.h"
#include "python/function.h"
#include "python/interpreter.h"
#include "python/module.h"
#include "system/errors.h"
#include "system/mailbox.h"

namespace zek::host {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};
constexpr const char* kMailboxGlobal = "_mailbox";

// The workers are the senders of its mail. Its timer, which only the loop touches, runs while work
// is outstanding. Any thread that holds the interpreter lock may post or start a worker; only the
// mail is shared with the workers, and it is thread-safe.
struct Mailbox {
  std::thread::id loopThread = std::this_thread::get_id();
  sys::Mailbox mail;
  std::optional<Timer> timer;

  bool onLoop() const { return std::this_thread::get_id() == loopThread; }
};

py::Boxed<Mailbox> mailbox() { return py::Boxed<Mailbox>(py::global(kMailboxGlobal)); }

void runReporting(const Task& task) {
  if (const auto failure = sys::failureOf(task)) {
    py::print(py::global("__name__").str() + " - background task failed: " + *failure);
  }
}

void deliver();

// Inside a handler: why the system had no thread for a worker, which is no fault of ours. It says
// "can't start new thread", or there was no memory for the thread's objects; anything else passes.
std::string refusalOfThread() {
  constexpr const char* kShortOfMemory = "Not enough memory to start the task.";
  const std::string shortOfMemory =
      sys::resultOr<std::string>(kShortOfMemory, [&] { return tr(kShortOfMemory); }) + "\n";
  try {
    throw;
  } catch (const py::Error& error) {
    if (!error.is("RuntimeError") && !error.is("MemoryError")) throw;
    return shortOfMemory + error.what();
  } catch (const std::bad_alloc& error) {
    return shortOfMemory + error.what();
  }
}

void deliverSoon(Mailbox& box) {
  if (!box.timer) box.timer.emplace(Timer::calling(py::makeCallback("deliver", deliver)));
  box.timer->startOnce(kPollInterval);
}

void deliver() {
  const auto boxed = mailbox();
  Mailbox& box = boxed.value();
  for (const Task& task : box.mail.take()) runReporting(task);
  if (box.mail.outstanding()) deliverSoon(box);
}

}  // namespace

void prepareWorkers() { py::setGlobal(kMailboxGlobal, py::Boxed<Mailbox>::make()); }

WorkerStart startWorker(Task body, const char* name) {
  const auto boxed = mailbox();
  Mailbox& box = boxed.value();
  // Counted before it runs: started by another worker, it keeps the timer going even if that one
  // ends first, and the timer only the loop may start.
  box.mail.senderStarted();
  py::Object thread;
  try {
    const py::Object target = py::makeCallback("worker", [boxed, body = std::move(body)] {
      runReporting(body);
      boxed.value().mail.senderEnded();
    });
    thread = py::importFrom("threading", "Thread")(
        "target"_a = target, "name"_a = name != nullptr ? py::Object(name) : py::Object(),
        "daemon"_a = true);
    thread.call("start");
  } catch (...) {
    box.mail.senderEnded();
    return {.thread = {}, .refusal = refusalOfThread()};
  }
  if (box.onLoop()) deliverSoon(box);
  return {.thread = thread, .refusal = std::nullopt};
}

void postToLoop(Task task) {
  const auto boxed = mailbox();
  Mailbox& box = boxed.value();
  box.mail.post(std::move(task));
  if (box.onLoop()) deliverSoon(box);
}

}  // namespace zek::host
