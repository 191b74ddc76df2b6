// The HTTP client against servers on the loopback: where its redirects may lead, and what its
// clients leave behind.
#include <gtest/gtest.h>
#include <malloc.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "system/deployment.h"
#include "system/file.h"
#include "system/http.h"
#include "system/own_address.h"
#include "tests/unit/local_server.h"
#include "tests/unit/scratch.h"

namespace zek::sys {
namespace {

using namespace std::chrono_literals;

const TimeLimit kPatient = TimeLimit::overall(1min);

// An address that the test knows to be one.
IpAddress known(const char* text) {
  if (const auto address = ipAddress(text)) return *address;
  throw std::invalid_argument(text);
}

TEST(OwnAddress, LoopbackUnspecifiedAndTheInterfacesAddressesLeadToTheMachine) {
  const std::vector<IpAddress> interfaces{known("192.0.2.7"), known("fe80::1")};
  struct Case {
    const char* address;
    bool own;
  };
  const std::vector<Case> cases{
      {"127.0.0.1", true},         {"127.8.9.10", true},   {"::1", true},
      {"0.0.0.0", true},           {"::", true},           {"::ffff:127.0.0.1", true},
      {"::ffff:0.0.0.0", true},    {"192.0.2.7", true},    {"::ffff:192.0.2.7", true},
      {"fe80::1%eth0", true},      {"128.0.0.1", false},   {"192.0.2.8", false},
      {"::ffff:192.0.2.8", false}, {"2001:db8::1", false}, {"::2", false},
      {"126.255.255.255", false},
  };
  for (const auto& [address, own] : cases) {
    EXPECT_EQ(isOwnAddress(known(address), interfaces), own) << address;
  }
  EXPECT_FALSE(ipAddress("localhost"));
  EXPECT_FALSE(ipAddress("127.0.0.1:80"));
  const std::vector<IpAddress> mine = interfaceAddresses();
  EXPECT_NE(std::ranges::find(mine, known("127.0.0.1")), mine.end());
}

class Redirect : public InScratchFolder {};

// A redirect leaves the address and port where the request began only for another machine. It
// fails as one that leads nowhere: the request is not sent, and the file stays.
TEST_F(Redirect, LeadsToTheMachineItselfOnlyWhereTheRequestBegan) {
  const LocalServer start(true);
  const LocalServer other(true);
  const std::string here = std::to_string(start.port());
  const std::string there = std::to_string(other.port());
  struct Case {
    std::string to;
    bool followed;
  };
  const std::vector<Case> cases{
      {"/b/c", true},
      {start.url("/b/c"), true},
      {"http://localhost:" + here + "/b/c", true},  // the same address, by its name
      {other.url("/b/c"), false},
      {"http://localhost:" + there + "/b/c", false},
      {"http://0.0.0.0:" + there + "/b/c", false},
      {"http://[::ffff:127.0.0.1]:" + there + "/b/c", false},
  };
  for (const auto& [to, followed] : cases) {
    SCOPED_TRACE(to);
    write("file", "old");
    const int before = other.requests();
    std::string failure;
    try {
      HttpClient().downloadOk({start.url("/to/" + to), kPatient}, "file");
    } catch (const HttpError& error) {
      failure = error.what();
    }
    const std::string content = readFile("file");
    if (followed) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(content, "/b/c;");
    } else {
      const std::string reason = "302: a redirection to the receiver itself is not followed: ";
      EXPECT_EQ(failure.substr(0, reason.size()), reason);
      EXPECT_EQ(content, "old");
      EXPECT_EQ(other.requests(), before);
    }
    EXPECT_EQ(names(), Names{"file"});
  }
}

// The content type is the last answer's, also when that has no body, and none when it names none.
TEST(HttpClient, GivesTheContentTypeOfTheLastAnswerWithOrWithoutABody) {
  const LocalServer server(true);
  struct Case {
    const char* path;
    const char* type;
    const char* body;
  };
  const std::vector<Case> cases{
      {"/empty", LocalServer::kEmptyType, ""},
      {"/to//empty", LocalServer::kEmptyType, ""},
      {"/a/1", "", "/a/1;"},
  };
  for (const auto& [path, type, body] : cases) {
    const HttpResponse response = HttpClient().fetch({server.url(path), kPatient});
    EXPECT_EQ(response.status, 200) << path;
    EXPECT_EQ(response.contentType, type) << path;
    EXPECT_EQ(response.body, body) << path;
  }
}

// Sets an environment variable for the scope, and puts back what was there.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;
  ~Setting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A deployment value for the scope, read as a module reads it at import.
class Deployed {
 public:
  Deployed(const char* name, const std::string& value) : setting_(std::in_place, name, value) {
    loadDeployment();
  }
  Deployed(const Deployed&) = delete;
  Deployed& operator=(const Deployed&) = delete;
  ~Deployed() {
    setting_.reset();
    loadDeployment();
  }

 private:
  std::optional<Setting> setting_;
};

// An address from a web answer is held to the rule of redirects from its first step on, and a
// service of the deployment may lie on the machine itself. Through a proxy, which is all that the
// client connects to, the name of each step decides. `other` stands for the receiver's web
// interface.
TEST_F(Redirect, AnAddressFromTheWebLeadsToTheMachineOnlyForAServiceOfTheDeployment) {
  const LocalServer service(true);
  const LocalServer other(true);
  const LocalServer proxy(true);
  const Deployed deployed("ZEK_IMAGE_URL", service.url(""));
  const std::string here = std::to_string(service.port());
  const std::string there = std::to_string(other.port());
  const std::string fetched =
      "an address from a web answer that leads to the receiver itself is not fetched: ";
  const std::string followed = "302: a redirection to the receiver itself is not followed: ";
  const std::string otherOwn = "127.0.0.1 port " + there;
  struct Case {
    std::string url;
    bool fromWeb;
    bool viaProxy;
    std::string refusal;  // the start of its text; none where the request goes through
  };
  const std::vector<Case> cases{
      {other.url("/b/c"), false, false, ""},
      {other.url("/b/c"), true, false, fetched + otherOwn},
      {"http://localhost:" + there + "/b/c", true, false, fetched + otherOwn},
      {"http://[::ffff:127.0.0.1]:" + there + "/b/c", true, false, fetched},
      {"http://localhost:" + here + "/b/c", true, false, fetched},  // not as the service is named
      {service.url("/b/c"), true, false, ""},
      {service.url("/to//b/c"), true, false, ""},
      {service.url("/to/" + other.url("/b/c")), true, false, followed + otherOwn},
      {other.url("/to/" + service.url("/b/c")), false, false, ""},
      {"http://192.0.2.1/b/c", true, true, ""},
      {"http://192.0.2.1/to//b/c", false, true, ""},
      {"http://192.0.2.1/to/" + other.url("/b/c"), false, true,
       followed + otherOwn + ", through a proxy"},
      {other.url("/b/c"), true, true, fetched + otherOwn + ", through a proxy"},
      {"http://name.invalid/b/c", true, true,
       fetched + "name.invalid port 80, whose name has no address here"},
      {service.url("/b/c"), true, true, ""},
  };
  for (const auto& [url, fromWeb, viaProxy, refusal] : cases) {
    SCOPED_TRACE(url + (fromWeb ? " from the web" : "") + (viaProxy ? " through a proxy" : ""));
    std::optional<Setting> proxied;
    if (viaProxy) proxied.emplace("http_proxy", proxy.url(""));
    write("file", "old");
    const int before = other.requests();
    std::string failure;
    try {
      HttpClient().downloadOk({.url = url, .limit = kPatient, .fromWebAnswer = fromWeb}, "file");
    } catch (const HttpError& error) {
      failure = error.what();
    }
    if (refusal.empty()) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(readFile("file"), "/b/c;");
    } else {
      EXPECT_TRUE(failure.starts_with(refusal)) << failure;
      EXPECT_EQ(readFile("file"), "old");
      EXPECT_EQ(other.requests(), before);
    }
  }
}

// An address handed to another program is judged by what its name resolves to, as behind a proxy.
TEST(HttpClient, TellsWhetherAnAddressToHandOnLeadsToTheMachine) {
  const Deployed deployed("ZEK_TRANSLATE_HOST", "127.0.0.1:8004");
  struct Case {
    const char* url;
    bool leads;
  };
  const std::vector<Case> cases{
      {"http://127.0.0.1/api/powerstate?newstate=1", true},
      {"https://LOCALHOST:8004/a b", true},
      {"http://[::1]:8004/", true},
      {"http://name.invalid/trailer.mp4", true},  // which the player might still find
      {"not an address", true},
      {"http://127.0.0.1:8004/trailer.mp4", false},
      {"http://192.0.2.1/trailer.mp4", false},
  };
  for (const auto& [url, leads] : cases) EXPECT_EQ(leadsToThisMachine(url), leads) << url;
}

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
