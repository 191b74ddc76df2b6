#include "system/shutdown.h"

#include <atomic>

namespace zek::sys {
namespace {

std::atomic<bool> ending{false};

}  // namespace

void beginShutdown() { ending = true; }

bool shuttingDown() { return ending; }

}  // namespace zek::sys
