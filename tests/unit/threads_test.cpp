// What threads share: the mailbox of the workers, the scaler's shelf of contexts, and the HTTP
// library with its stop. Built with -fsanitize=thread by the preset `tsan`, these show races too.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "system/http.h"
#include "system/mailbox.h"
#include "system/picture/scaler.h"
#include "system/shutdown.h"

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

// A web server on the loopback that never answers, or answers each request with its own path and
// the cookie that came with it, and gives the client the cookie of the path's first folder.
class LocalServer {
 public:
  explicit LocalServer(bool answers) : answers_(answers) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (bind(listener_, generic, length) != 0 || listen(listener_, SOMAXCONN) != 0 ||
        getsockname(listener_, generic, &length) != 0) {
      ADD_FAILURE() << "no server on the loopback";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::jthread([this](const std::stop_token& stop) { serve(stop); });
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  ~LocalServer() {
    thread_.request_stop();
    thread_.join();
    close(listener_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  int connections() const { return connections_; }

 private:
  void serve(const std::stop_token& stop) {
    std::vector<int> held;
    while (!stop.stop_requested()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 10) != 1) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      ++connections_;
      if (answers_) {
        answer(connection);
      } else {
        held.push_back(connection);
      }
    }
    for (const int connection : held) close(connection);
  }

  // What stands between the first `before` and the next `after`, if anything.
  static std::string field(const std::string& text, const std::string& before,
                           const std::string& after) {
    const std::size_t start = text.find(before);
    if (start == std::string::npos) return "";
    const std::size_t from = start + before.size();
    return text.substr(from, text.find(after, from) - from);
  }

  static void answer(int connection) {
    std::string request;
    std::array<char, 4096> buffer{};
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = read(connection, buffer.data(), buffer.size());
      if (got <= 0) break;
      request.append(buffer.data(), got);
    }
    const std::string path = field(request, " ", " ");
    const std::string body = path + ";" + field(request, "\r\nCookie: ", "\r\n");
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nSet-Cookie: folder=" + field(path, "/", "/") +
                              "; Path=/\r\nConnection: close\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < reply.size();) {
      const ssize_t wrote = write(connection, reply.data() + sent, reply.size() - sent);
      if (wrote <= 0) break;
      sent += wrote;
    }
    close(connection);
  }

  bool answers_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connections_ = 0;
  std::jthread thread_;
};

const TimeLimit kPatient = TimeLimit::overall(10min);

// libcurl 7.88 loses the setting that turns its cookies on when a handle is reset, a few bytes for
// each client; these tests look for other faults.
HttpClient newClient() {
#ifdef __SANITIZE_ADDRESS__
  const __lsan::ScopedDisabler libcurlLeak;
#endif
  return {};
}

// The library starts once, from whichever client comes first, and each client keeps its own
// answers and cookies, from one request to the next.
TEST(HttpClient, ClientsOnManyThreadsGetTheirOwnAnswersAndCookies) {
  const LocalServer server(true);
  std::atomic<int> wrong = 0;
  onThreads(8, [&](int thread) {
    HttpClient client = newClient();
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
            newClient().fetch({server.url("/"), kPatient});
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
