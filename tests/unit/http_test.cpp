// The HTTP client against servers on the loopback: what its clients leave behind.
#include <gtest/gtest.h>
#include <malloc.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstddef>
#include <thread>

#include "system/http.h"
#include "tests/unit/local_server.h"

namespace zek::sys {
namespace {

using namespace std::chrono_literals;

const TimeLimit kPatient = TimeLimit::overall(1min);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators tell it so; not every compiler has the header that says so.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The live heap: what the allocator has handed out and not been given back.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;  // of the main thread's arena, where these clients run
#endif
}

// The modules make a client for each call, for weeks on end: a client that leaves a few bytes
// behind would take a receiver's memory in time. Each client's cookies are on, for its second
// request carries the cookie of its first.
TEST(HttpClient, ManyClientsLeaveNothingBehind) {
  const LocalServer server(true);
  int asked = 0;
  const auto calls = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      HttpClient client;
      EXPECT_EQ(client.fetchOk({server.url("/a/1"), kPatient}).body, "/a/1;");
      EXPECT_EQ(client.fetchOk({server.url("/a/2"), kPatient}).body, "/a/2;folder=a");
    }
    asked += 2 * static_cast<int>(count);
    while (server.requests() < asked) std::this_thread::sleep_for(1ms);  // and its memory freed
    return heapInUse();
  };
  calls(10);  // what the libraries make once, for the process
  constexpr std::size_t kClients = 2000;
  // The allocator keeps a few KiB of freed blocks for reuse, which count as in use; a block that
  // each client left would take 32 bytes or more a client.
  constexpr std::size_t kCached = kClients * 8;
  const std::size_t before = calls(0);
  const std::size_t after = calls(kClients);
  EXPECT_LT(after, before + kCached) << "bytes left behind: " << after - before;
#ifdef __SANITIZE_ADDRESS__
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
}  // namespace zek::sys
