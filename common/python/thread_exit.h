#pragma once

#include <unistd.h>

namespace zek::py {

// While the interpreter shuts down, it ends each other thread that asks for its lock by unwinding
// that thread's stack. Our destructors would then drop references without the lock, or abort the
// process. So wherever the lock may be taken anew, such a thread is parked here instead, until
// the process is gone.
template <class Call>
[[gnu::noinline]] auto parkingIfEnded(Call call) {
  struct Parking {
    bool returned = false;
    ~Parking() {
      while (!returned) ::pause();  // NOLINT(bugprone-infinite-loop)
    }
  } parking;
  auto result = call();
  parking.returned = true;
  return result;
}

}  // namespace zek::py
