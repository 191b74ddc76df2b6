// Measuring the size of an item in the background.
#include "main/browser/zekmain.h"
#include "main/logic/size_text.h"
#include "system/errors.h"
#include "system/process.h"
#include "system/text.h"

namespace zek::files {
namespace {

std::string measure(const std::string& path) {
  const sys::ProcessResult du = py::unlocked([&] { return sys::runProgram({"du", "-sh", path}); });
  const auto size = diskUsageText(du.output);
  if (du.succeeded && size) return *size;
  const std::string reason = sys::before(sys::trimmed(du.errors), "\n");
  throw std::runtime_error(reason.empty() ? "du: no result for " + sys::literal(path) : reason);
}

}  // namespace

void ZEKmain::startMeasuring() {
  const OptionalText path = ACTIVE_LIST->selectedPath();
  if (!path) return;
  fajl_ili_folder = *path;
  // What the worker finds reaches the screen from the loop, after this notice.
  const host::WorkerStart worker =
      host::startWorker([self = *this]() mutable { self.calculateSize(); });
  if (worker.refusal) return showError(*worker.refusal);
  tell(
      tr("Calculating"),
      tr("Please wait") + "...\n" +
          tr("This may take some time if you running from the root folder or if it has a lot of smaller files."),
      host::icon::kAnimation);
}

void ZEKmain::calculateSize() {
  if (isClosed()) return;
  std::string size;
  const auto failure = sys::failureOf([&] { size = measure(*fajl_ili_folder); });
  // The user may have closed the waiting notice and gone on to a menu or a viewer. A message over
  // those would fight them for OK and EXIT.
  postUnless(&ZEKmain::isBusyWithOtherThanMessage, [self = *this, size, failure]() mutable {
    self.ZEKdialogStop();
    if (failure) return self.showError(*failure);
    self.tell(tr("Finished"), tr("The size is") + ": " + size);
  });
}

}  // namespace zek::files
