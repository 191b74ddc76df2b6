// A web server on the loopback, for the tests of the HTTP client.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace zek {

// Never answers, or answers each request with its own path and the cookie that came with it, and
// gives the client the cookie of the path's first folder. A path "/to/<address>" is redirected
// there instead, without a cookie, and "/empty" has a typed answer without a body. Asked as a
// proxy, it answers in place of the server that the request names.
class LocalServer {
 public:
  explicit LocalServer(bool answers) : answers_(answers) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (listener_ < 0 || bind(listener_, generic, length) != 0 ||
        listen(listener_, SOMAXCONN) != 0 || getsockname(listener_, generic, &length) != 0) {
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

  static constexpr const char* kEmptyType = "text/plain; charset=koi8-r";

  int port() const { return port_; }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  int connections() const { return connections_; }

  // Those that sent a request, once the server is done with each.
  int requests() const { return requests_; }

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
        if (answer(connection)) ++requests_;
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

  // Tells whether a request came.
  static bool answer(int connection) {
    std::string request;
    std::array<char, 4096> buffer{};
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = read(connection, buffer.data(), buffer.size());
      if (got <= 0) break;
      request.append(buffer.data(), got);
    }
    const bool asked = request.find("\r\n\r\n") != std::string::npos;
    std::string path = field(request, " ", " ");
    if (path.starts_with("http://")) path.erase(0, path.find('/', std::strlen("http://")));
    std::string reply;
    if (path.starts_with("/to/")) {
      reply = "HTTP/1.1 302 Found\r\nLocation: " + path.substr(4) +
              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else if (path == "/empty") {
      reply = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(kEmptyType) +
              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
      const std::string body = path + ";" + field(request, "\r\nCookie: ", "\r\n");
      reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\nSet-Cookie: folder=" + field(path, "/", "/") +
              "; Path=/\r\nConnection: close\r\n\r\n" + body;
    }
    for (std::size_t sent = 0; asked && sent < reply.size();) {
      const ssize_t wrote = write(connection, reply.data() + sent, reply.size() - sent);
      if (wrote <= 0) break;
      sent += wrote;
    }
    close(connection);
    return asked;
  }

  bool answers_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connections_ = 0;
  std::atomic<int> requests_ = 0;
  std::jthread thread_;
};

}  // namespace zek
