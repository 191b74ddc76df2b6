/*
 * Threads share this state through atomics, without a lock.
 */
#include "system/shutdown.h"

#include <atomic>

namespace zek::sys {
namespace {

std::atomic<bool> ending{false};
std::atomic<void (*)()> arrangement{nullptr};
std::atomic<bool> arranged{false};

}  // namespace

void beginShutdown() { ending = true; }

bool shuttingDown() { return ending; }

void arrangeShutdownBy(void (*arrange)()) { arrangement = arrange; }

void prepareToWait() {
  if (arranged) return;
  if (void (*arrange)() = arrangement) arrange();
  // Set last, so that a throw from arrange leaves it false for the next wait.
  arranged = true;
}

}  // namespace zek::sys
