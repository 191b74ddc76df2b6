// What threads share: the mailbox of the workers, the scaler's shelf of contexts, and the HTTP
// library with its stop. Built with -fsanitize=thread by the preset `tsan`, these show races too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "system/http.h"
#include "system/mailbox.h"
#include "system/picture/scaler.h"
#include "system/shutdown.h"
#include "tests/unit/local_server.h"

namespace zek::sys {
namespace {

using namespace std::chrono_literals;

// Runs `body(i)` on `count` threads at once and waits for them.
template <class Body>
void onThreads(int count, const Body& body) {
  std::vector<std::jthread> threads;
  threads.reserve(count);
  for (int i = 0; i < count; ++i) threads.emplace_back([&body, i] { body(i); });
}

// Every task reaches the loop once, in the order in which its sender posted it, and the loop
// knows that more may come until the last sender has ended.
TEST(Mailbox, EachTaskOfManySendersRunsOnceOnTheLoopInItsOrder) {
  constexpr int kSenders = 8;
  constexpr int kTasks = 500;
  Mailbox mailbox;
  const auto loop = std::this_thread::get_id();
  std::vector<int> next(kSenders, 0);  // touched by the loop alone
  int wrong = 0;

  for (int i = 0; i < kSenders; ++i) mailbox.senderStarted();
  std::vector<std::jthread> senders;
  senders.reserve(kSenders);
  for (int sender = 0; sender < kSenders; ++sender) {
    senders.emplace_back([&, sender] {
      for (int task = 0; task < kTasks; ++task) {
        mailbox.post([&, sender, task] {
          if (std::this_thread::get_id() != loop || next[sender] != task) ++wrong;
          next[sender] = task + 1;
        });
      }
      mailbox.senderEnded();
    });
  }
  while (mailbox.outstanding()) {
    for (const auto& task : mailbox.take()) task();
  }

  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(next, std::vector<int>(kSenders, kTasks));
  EXPECT_TRUE(mailbox.take().empty());
}

Plane pattern(Size size) {
  Plane plane(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) plane.row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  }
  return plane;
}

std::vector<std::uint8_t> scaled(const Plane& source, Size to) {
  Scaler scaler(source.size(), to, 1);
  scaler.feed(source);
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < to.height; ++y) {
    samples.insert(samples.end(), scaler.ready().row(y), scaler.ready().row(y) + to.width);
  }
  return samples;
}

// The scalers of many threads borrow the few kept contexts of one size and give them back. A
// context lent to two at once would mix their pictures.
TEST(ScalerShelf, ScalersOnManyThreadsScaleAsOneAlone) {
  const Size from{300, 200};
  const std::vector<Size> sizes{{120, 80}, {640, 360}, {33, 17}};
  const Plane source = pattern(from);
  std::vector<std::vector<std::uint8_t>> expected;
  expected.reserve(sizes.size());
  for (const Size to : sizes) expected.push_back(scaled(source, to));

  std::atomic<int> wrong = 0;
  onThreads(8, [&](int thread) {
    for (int picture = 0; picture < 30; ++picture) {
      const std::size_t which = (thread + picture) % sizes.size();
      if (scaled(source, sizes[which]) != expected[which]) ++wrong;
    }
  });
  EXPECT_EQ(wrong, 0);
}

const TimeLimit kPatient = TimeLimit::overall(10min);

// The library starts once, from whichever client comes first, and each client keeps its own
// answers and cookies, from one request to the next.
TEST(HttpClient, ClientsOnManyThreadsGetTheirOwnAnswersAndCookies) {
  const LocalServer server(true);
  std::atomic<int> wrong = 0;
  onThreads(8, [&](int thread) {
    HttpClient client;
    const std::string folder = std::to_string(thread);
    for (int request = 0; request < 10; ++request) {
      const std::string path = "/" + folder + "/" + std::to_string(request);
      const std::string cookie = request == 0 ? ";" : ";folder=" + folder;
      if (client.fetchOk({server.url(path), kPatient}).body != path + cookie) ++wrong;
    }
  });
  EXPECT_EQ(wrong, 0);
}

// The stop comes from another thread, while each transfer waits for a server that never answers;
// the time limits lie far beyond. It cannot be undone, so it happens in a child process.
TEST(HttpClientDeathTest, TheShutdownStopsTheTransfersOfEveryThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto stopAll = [] {
    constexpr int kClients = 6;
    const LocalServer server(false);
    std::atomic<int> stopped = 0;
    std::atomic<int> ended = 0;
    {
      std::vector<std::jthread> clients;
      clients.reserve(kClients);
      for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&] {
          try {
            HttpClient().fetch({server.url("/"), kPatient});
          } catch (const HttpError& error) {
            if (std::string_view(error.what()).starts_with("the transfer was stopped")) ++stopped;
          }
          ++ended;
        });
      }
      while (server.connections() < kClients && ended == 0) std::this_thread::sleep_for(1ms);
      beginShutdown();
    }
    std::exit(stopped == kClients ? 0 : 1);
  };
  EXPECT_EXIT(stopAll(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zek::sys
