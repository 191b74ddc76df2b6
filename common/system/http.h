#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zek::sys {

// The request failed: a bad address, no connection, no answer in time, an error status ...
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No request goes without one. Only the body's bytes count as data: a server that drips header
// lines, or a byte now and then, still meets the whole limit.
struct TimeLimit {
  using Duration = std::chrono::milliseconds;

  static TimeLimit overall(Duration whole) { return {whole, whole, std::nullopt}; }

  Duration whole;                       // from the start to the body's last byte
  Duration connecting;                  // for each connection, within the whole
  std::optional<Duration> withoutData;  // once a request has gone out, for each wait for data
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  TimeLimit limit;
  HttpHeaders headers{};
  std::optional<std::string> body{};                   // makes it a POST
  std::size_t largestAnswer = std::size_t{64} << 20U;  // a longer body is a failure
  // The address, or its host at least, came from a web answer (a link, a picture's address): from
  // its first step on it is held to the rule that redirects follow.
  bool fromWebAnswer = false;
};

struct HttpResponse {
  long status = 0;
  std::string contentType;
  std::string body;
};

// Speaks http and https only, follows redirects and checks certificates. A redirect, or any step of
// a request from a web answer, fails where it would lead to the machine itself, unless it stays
// at the address and port where the request began or goes to a service of the deployment (by the
// host and port that its address names). Through a proxy, the addresses that a step's host name
// resolves to count, as the proxy itself is all that the client connects to. Those checks look
// the step's host and each proxy's host up with the system's resolver, once per name in a request:
// such a lookup is bounded by the resolver's own timeouts, not by the request's time limit, and
// the shutdown does not cut it short. One client serves one task on one thread, keeps its
// connections and cookies from one request to the next, and leaves nothing behind. Once the
// process shuts down (system/shutdown.h), each transfer fails within a fraction of a second, but
// for such a lookup. Not thread-safe; clients on different threads are independent of each other.
class HttpClient {
 public:
  // Tells whether it wants the rest of the body.
  using Sink = std::function<bool(long status, std::string_view piece)>;

  HttpClient();

  // The answer, whatever its status.
  HttpResponse fetch(const HttpRequest& request);

  // The same, but a status from 400 to 599 is a failure too.
  HttpResponse fetchOk(const HttpRequest& request);

  // Hands the body over as it arrives and gives the status. What the sink throws comes through.
  long stream(const HttpRequest& request, const Sink& sink);

  // Streams the body into a draft beside the file, which takes its place once the body is whole:
  // a link at its name is replaced, never followed. For a status that is not `wanted` nothing is
  // written. Gives the status.
  long download(const HttpRequest& request, const std::string& path,
                const std::function<bool(long status)>& wanted);

  // The same, but only a status of success with content (2xx but 204 and 205) is wanted, and any
  // other one is a failure that names it. The file stays as it was unless the body came whole.
  void downloadOk(const HttpRequest& request, const std::string& path);

 private:
  std::unique_ptr<void, void (*)(void*)> kept_;  // cookies and TLS sessions
  std::unique_ptr<void, void (*)(void*)> connections_;
};

// Whether another program that fetches this address, which a web answer gave, would reach the
// machine itself by the rule above: its host resolves to one of the machine's own addresses, or
// to none at all. The services of the deployment never count.
bool leadsToThisMachine(const std::string& url);

}  // namespace zek::sys
