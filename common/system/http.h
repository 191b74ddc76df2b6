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

// No request goes without one.
struct TimeLimit {
  using Duration = std::chrono::milliseconds;

  static TimeLimit overall(Duration duration) { return {duration, false}; }
  static TimeLimit withoutProgress(Duration duration) { return {duration, true}; }

  Duration duration;
  bool renewedByProgress;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  TimeLimit limit;
  HttpHeaders headers{};
  std::optional<std::string> body{};                   // makes it a POST
  std::size_t largestAnswer = std::size_t{64} << 20U;  // a longer body is a failure
};

struct HttpResponse {
  long status = 0;
  std::string contentType;
  std::string body;
};

// Speaks http and https only, follows redirects and checks certificates. One client serves one
// task on one thread, and keeps its connections and cookies from one request to the next.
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

 private:
  std::unique_ptr<void, void (*)(void*)> curl_;
};

}  // namespace zek::sys
