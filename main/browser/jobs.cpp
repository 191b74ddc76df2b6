// Work that goes on in the background: copy, move and delete.
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "main/browser/zekmain.h"
#include "system/errors.h"
#include "system/mounts.h"

namespace zek::files {
namespace {

using Seconds = std::chrono::duration<double>;

void sleepFor(Seconds time) {
  py::unlocked([&] { std::this_thread::sleep_for(time); });
}

}  // namespace

bool ZEKmain::requireNoJob() {
  if (!isJobRunning()) return true;
  tell(tr("Notification"),
       tr("There is already one active instance. Please wait to finish first."));
  return false;
}

void ZEKmain::askAboutJob() {
  const OptionalText path = ACTIVE_LIST->selectedPath();
  if (!path) return;
  const bool removes = *popup_response1 != "copy";
  if (removes && py::unlocked([&] { return sys::isMountPoint(*path); })) {
    return tell(
        tr("Information"),
        tr("It's a root folder of mounted service. You can't delete or move!") + "\n" +
            tr("If you still want to remove go to 'List of storage devices' and choose 'Remove Source'."));
  }
  const std::string verb = tr(*popup_response1);
  ask(tr("Confirm") + " " + verb,
      tr("Would you like to") + " " + verb + " " + tr("the selected file(s)?") + "\n" +
          (removes ? tr("Warning - this action can't be undone!") : ""));
}

void ZEKmain::startJob() {
  const std::string job = *popup_response1;
  if (job == "copy" && !TARGETLIST->isWritable()) {
    return showError(tr("Destination folder is read-only."));
  }
  if (job == "move" && !(TARGETLIST->isWritable() && SOURCELIST->isWritable())) {
    return showError(tr("Source or destination folder is read-only."));
  }
  if (job == "delete" && !requireWritableSource()) return;

  // Without its refresh the panes would not show what the job did: then no job starts. The job
  // dialog starts a thread of its own, which may be refused too; its flag may then stay raised,
  // and the refresh does not wait on it.
  const auto abandoned = std::make_shared<std::atomic<bool>>(false);
  const host::WorkerStart refresh = host::startWorker(
      [self = *this, abandoned]() mutable { self.refreshAfterJob(kJobPollSeconds, *abandoned); },
      "refresh");
  if (refresh.refusal) return showError(*refresh.refusal);
  const auto failure = sys::failureOf([&] {
    cacheDialogDownload->start(SOURCELIST->getCurrentDirectory(), TARGETLIST->getCurrentDirectory(),
                               ACTIVE_LIST->getFilename(),
                               SOURCELIST->canDescent() ? job + "_folder" : job, png1);
  });
  if (failure) {
    *abandoned = true;
    return showError(*failure);
  }
  ZEKdialogStop();
}

void ZEKmain::newRefresh(double seconds) { refreshAfterJob(seconds, std::atomic<bool>(false)); }

void ZEKmain::refreshAfterJob(double seconds, const std::atomic<bool>& abandoned) {
  if (!(seconds > 0)) throw std::invalid_argument("the polling period must be positive");
  sleepFor(Seconds(1));  // the time that the job dialog has to raise its flag
  const auto start = std::chrono::steady_clock::now();
  while (!abandoned && isJobRunning() && !isClosed()) {
    const Seconds elapsed = std::chrono::steady_clock::now() - start;
    sleepFor(Seconds(seconds - std::fmod(elapsed.count(), seconds)));
  }
  // A refresh can move the cursor. Under an open menu or question, "delete" would hit another item.
  postUnless(&ZEKmain::isChoosingAction, [self = *this]() mutable {
    self.doRefresh();
    self.followSelection();
  });
}

// The task waits for as long as the obstacle holds.
void ZEKmain::postUnless(bool (ZEKmain::*obstacle)() const, const host::Task& task) {
  post([self = *this, obstacle, task]() mutable {
    if ((self.*obstacle)()) return self.postUnless(obstacle, task);
    task();
  });
}

}  // namespace zek::files
