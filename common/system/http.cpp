#include "system/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>

#include "system/deployment.h"
#include "system/errors.h"
#include "system/own_address.h"
#include "system/replace_file.h"
#include "system/shutdown.h"
#include "system/text.h"

namespace zek::sys {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMostRedirects = 30;

// How often a transfer looks at the clock and at the stop, even while nothing arrives.
constexpr std::chrono::milliseconds kCheckInterval{100};

void startLibrary() {
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) {
    throw HttpError(std::string("libcurl cannot be initialised: ") + curl_easy_strerror(started));
  }
}

// Each request has a handle of its own, so that nothing of one request's options reaches the next
// and nothing of a handle outlives its request. (A handle that is reset for the next request loses
// a few bytes with libcurl 7.88, each time that its cookies are on.)
CURL* newHandle() {
  CURL* curl = curl_easy_init();  // which fails for want of memory alone
  if (curl == nullptr) throw HttpError("libcurl has no memory for a new transfer");
  return curl;
}

// What a client keeps from one request to the next, besides its connections: its cookies, and the
// TLS sessions that spare a new connection the whole handshake.
CURLSH* newKeptState() {
  startLibrary();
  CURLSH* kept = curl_share_init();
  if (kept == nullptr) throw HttpError("libcurl has no memory for a new client");
  for (const curl_lock_data part : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_SSL_SESSION}) {
    if (const CURLSHcode code = curl_share_setopt(kept, CURLSHOPT_SHARE, part);
        code != CURLSHE_OK) {
      curl_share_cleanup(kept);
      throw HttpError(std::string("libcurl cannot keep cookies and sessions: ") +
                      curl_share_strerror(code));
    }
  }
  return kept;
}

// Holds the client's connections between its requests.
CURLM* newConnectionPool() {
  startLibrary();
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) throw HttpError("libcurl has no memory for a new connection pool");
  return multi;
}

// Links in the wild hold blanks and letters that are not ASCII; libcurl wants them encoded.
std::string encodedAddress(const std::string& url) {
  return percentEncoded(url, "!#$%&'()*+,/:;=?@[]");
}

std::string webAddress(const std::string& url) {
  const std::string start = lowerCase(url.substr(0, 8));
  if (!start.starts_with("http://") && !start.starts_with("https://")) {
    throw HttpError("not an http or https address: " + url);
  }
  return encodedAddress(url);
}

long statusOf(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool isError(long status) { return status >= 400 && status <= 599; }

// What a file may be made of: 204 and 205 carry no content, whatever follows them.
bool bringsContent(long status) {
  return status >= 200 && status <= 299 && status != 204 && status != 205;
}

[[noreturn]] void failWithStatus(long status) {
  const std::string number = std::to_string(status);
  if (status >= 400 && status <= 499) throw HttpError(number + " Client Error");
  if (status >= 500 && status <= 599) throw HttpError(number + " Server Error");
  if (status == 204 || status == 205) throw HttpError(number + ": the answer has no content");
  if (status >= 300 && status <= 399) {
    throw HttpError(number + ": a redirection that leads nowhere");
  }
  throw HttpError(number + ": not a status of success");
}

long milliseconds(TimeLimit::Duration duration) {
  return static_cast<long>(
      std::min<std::int64_t>(duration.count(), std::numeric_limits<int>::max()));
}

// Takes each piece of the body, and tells whether it wants the rest. The handle tells more of the
// answer.
using BodySink = std::function<bool(CURL* curl, long status, std::string_view piece)>;

// Where a request is connected: the address and the port.
using Endpoint = std::pair<IpAddress, int>;

// An address as libcurl reads it.
class Url {
 public:
  Url(const std::string& text, unsigned int flags) : url_(curl_url(), curl_url_cleanup) {
    if (url_ == nullptr) throw std::bad_alloc();
    valid_ = curl_url_set(url_.get(), CURLUPART_URL, text.c_str(), flags) == CURLUE_OK;
  }

  std::optional<std::string> part(CURLUPart which, unsigned int flags = 0) const {
    char* text = nullptr;
    if (!valid_ || curl_url_get(url_.get(), which, &text, flags) != CURLUE_OK) return std::nullopt;
    const std::unique_ptr<char, void (*)(void*)> held(text, curl_free);
    return std::string(text);
  }

 private:
  std::unique_ptr<CURLU, void (*)(CURLU*)> url_;
  bool valid_ = false;
};

// The host and the port that an address names: the host in lower case, an IPv6 address in its
// brackets, and the port of the scheme where it names none.
struct Place {
  std::string host;
  int port = 0;
  bool operator==(const Place&) const = default;
};

std::optional<Place> placeOf(const std::string& address) {
  const Url url(address, 0);
  const auto host = url.part(CURLUPART_HOST);
  const auto port = url.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!host || !port) return std::nullopt;
  return Place{lowerCase(*host), std::stoi(*port)};
}

// The addresses of the names that one request meets, each looked up once: a lookup waits on the
// name servers, beyond the request's time limit.
class NameAddresses {
 public:
  const std::vector<IpAddress>& of(const std::string& host) {
    if (const auto known = found_.find(host); known != found_.end()) return known->second;
    const bool bracketed = host.starts_with('[') && host.ends_with(']');
    return found_
        .emplace(host, resolvedAddresses(bracketed ? host.substr(1, host.size() - 2) : host))
        .first->second;
  }

 private:
  std::map<std::string, std::vector<IpAddress>> found_;
};

// The services of the deployment may lie anywhere, even on the machine itself.
bool isDeployedService(const Place& place) {
  const Deployment& services = deployment();
  const std::array addresses{services.movieDbUrl,
                             services.imageUrl,
                             "http://" + services.translateHost,
                             services.searchUrl,
                             "https://" + services.siteHost,
                             services.cloudUrl};
  return std::ranges::any_of(addresses,
                             [&](const std::string& address) { return placeOf(address) == place; });
}

// Where libcurl finds its proxies, for http and https; an empty one counts as none.
constexpr auto kProxyVariables = std::to_array<const char*>(
    {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"});
// libcurl's ports for a proxy that names none.
constexpr int kProxyPort = 1080;
constexpr int kTlsProxyPort = 443;

bool isProxy(const Endpoint& endpoint, NameAddresses& names) {
  return std::ranges::any_of(kProxyVariables, [&](const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return false;
    const Url proxy(value, CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
    const auto host = proxy.part(CURLUPART_HOST);
    const auto port = proxy.part(CURLUPART_PORT);
    const auto usual = [&] {
      return proxy.part(CURLUPART_SCHEME) == "https" ? kTlsProxyPort : kProxyPort;
    };
    const int number = port ? std::stoi(*port) : usual();
    if (!host || number != endpoint.second) return false;
    const std::vector<IpAddress>& addresses = names.of(*host);
    return std::ranges::find(addresses, endpoint.first) != addresses.end();
  });
}

// Where one step of a request goes: the place that its address names and, unless it goes through
// a proxy, the endpoint that libcurl connected, which decides.
struct Destination {
  Place place;
  std::optional<Endpoint> connected;
  std::string connectedText;  // as libcurl gave it

  bool isAt(const Destination& other) const {
    if (connected && other.connected) return *connected == *other.connected;
    return place == other.place;
  }
};

// How the step would reach the machine itself, in words; none if it does not. Through a proxy, a
// name that leads nowhere here may still lead there.
std::optional<std::string> reachOfThisMachine(const Destination& step, NameAddresses& names) {
  if (isDeployedService(step.place)) return std::nullopt;
  if (step.connected) {
    if (!isOwnAddress(step.connected->first, interfaceAddresses())) return std::nullopt;
    return step.connectedText + " port " + std::to_string(step.connected->second);
  }
  const std::string named = step.place.host + " port " + std::to_string(step.place.port);
  const std::vector<IpAddress>& addresses = names.of(step.place.host);
  if (addresses.empty()) return named + ", whose name has no address here";
  const std::vector<IpAddress> interfaces = interfaceAddresses();
  const auto own = [&](const IpAddress& address) { return isOwnAddress(address, interfaces); };
  if (std::ranges::none_of(addresses, own)) return std::nullopt;
  return named + ", through a proxy";
}

// One request on a handle of its own, with everything that libcurl points to while it runs.
class Transfer {
 public:
  Transfer(CURLSH* kept, CURLM* connections, const HttpRequest& request, BodySink sink)
      : curl_(newHandle(), curl_easy_cleanup),
        kept_(kept),
        connections_(connections),
        request_(request),
        sink_(std::move(sink)) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (added_) curl_multi_remove_handle(connections_, curl_.get());
    curl_slist_free_all(headers_);
  }

  long run() {
    prepareToWait();
    if (shuttingDown()) throw HttpError("the transfer was stopped: the process ends");
    set(CURLOPT_ERRORBUFFER, reason_.data());
    // Cookies in memory only, from the client's first request to its last.
    set(CURLOPT_SHARE, kept_);
    set(CURLOPT_COOKIEFILE, "");
    describeRequest();
    restrictToWeb();
    limitTime();
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_WRITEDATA, this);

    const CURLcode code = perform();
    if (thrown_) std::rethrow_exception(thrown_);
    if (!refusal_.empty()) throw HttpError(refusal_);
    if (code != CURLE_OK && wanted_) throw HttpError(failure(code));
    return statusOf(curl_.get());
  }

  // Of the last answer, once the transfer has run; empty if it named none.
  std::string contentType() const {
    const char* type = nullptr;
    curl_easy_getinfo(curl_.get(), CURLINFO_CONTENT_TYPE, &type);
    return type != nullptr ? type : "";
  }

 private:
  template <class Value>
  void set(CURLoption option, Value value) {
    const CURLcode code = curl_easy_setopt(curl_.get(), option, value);
    if (code != CURLE_OK) throw HttpError("the request cannot be made: " + failure(code));
  }

  // libcurl's own words, which name the host, the port or the file where they can; else the
  // meaning of its code.
  std::string failure(CURLcode code) const {
    return reason_.front() != '\0' ? reason_.data() : curl_easy_strerror(code);
  }

  void addHeader(const std::string& line) {
    curl_slist* longer = curl_slist_append(headers_, cString(line));
    if (longer == nullptr) throw std::bad_alloc();
    headers_ = longer;
  }

  void describeRequest() {
    set(CURLOPT_URL, webAddress(request_.url).c_str());
    set(CURLOPT_USERAGENT, "libcurl/" LIBCURL_VERSION);
    set(CURLOPT_ACCEPT_ENCODING, "");
    for (const auto& [name, value] : request_.headers) {
      addHeader(std::string(name).append(": ").append(value));
    }
    set(CURLOPT_HTTPHEADER, headers_);
    if (request_.body) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()));
      set(CURLOPT_POSTFIELDS, request_.body->data());
    }
  }

  void restrictToWeb() {
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMostRedirects);
#if CURL_AT_LEAST_VERSION(7, 85, 0)
    set(CURLOPT_PROTOCOLS_STR, "http,https");
#else
    set(CURLOPT_PROTOCOLS, long{CURLPROTO_HTTP | CURLPROTO_HTTPS});
#endif
    // Before each request of the way, once connected: over a kept connection too, which a check
    // of new connections alone would miss.
    set(CURLOPT_PREREQFUNCTION, &Transfer::onConnected);
    set(CURLOPT_PREREQDATA, this);
  }

  void limitTime() {
    const TimeLimit& limit = request_.limit;
    // To libcurl 0 means "no limit".
    if (limit.whole.count() <= 0 || limit.connecting.count() <= 0 ||
        (limit.withoutData && limit.withoutData->count() <= 0)) {
      throw HttpError("timed out: no time is left for the request");
    }
    set(CURLOPT_NOSIGNAL, 1L);
#if CURL_AT_LEAST_VERSION(7, 87, 0)
    set(CURLOPT_QUICK_EXIT, 1L);  // or it would wait for a dead name server beyond the limit
#endif
    set(CURLOPT_TIMEOUT_MS, milliseconds(limit.whole));
    set(CURLOPT_CONNECTTIMEOUT_MS, milliseconds(std::min(limit.connecting, limit.whole)));
    set(CURLOPT_SOCKOPTFUNCTION, &Transfer::onConnecting);
    set(CURLOPT_SOCKOPTDATA, this);
  }

  // Runs the transfer in steps, so that the wait for data and the stop are seen while it waits.
  CURLcode perform() {
    if (const CURLMcode code = curl_multi_add_handle(connections_, curl_.get()); code != CURLM_OK) {
      throw HttpError(std::string("the transfer cannot be started: ") + curl_multi_strerror(code));
    }
    added_ = true;
    for (int running = 1; running != 0;) {
      if (const CURLMcode code = curl_multi_perform(connections_, &running); code != CURLM_OK) {
        throw HttpError(std::string("the transfer failed: ") + curl_multi_strerror(code));
      }
      if (running == 0) break;
      if (shuttingDown()) throw HttpError("the transfer was stopped: the process ends");
      const auto& patience = request_.limit.withoutData;
      if (patience && waitingSince_ && Clock::now() - *waitingSince_ >= *patience) {
        throw HttpError("timed out: no data for " + std::to_string(patience->count()) + " ms");
      }
      if (const CURLMcode code = curl_multi_poll(connections_, nullptr, 0,
                                                 static_cast<int>(kCheckInterval.count()), nullptr);
          code != CURLM_OK) {
        throw HttpError(std::string("the transfer cannot wait: ") + curl_multi_strerror(code));
      }
    }
    int left = 0;
    for (const CURLMsg* message = curl_multi_info_read(connections_, &left); message != nullptr;
         message = curl_multi_info_read(connections_, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl_.get()) {
        return message->data.result;
      }
    }
    return CURLE_OK;
  }

  static std::size_t onBody(char* data, std::size_t /*unit*/, std::size_t size, void* context) {
    auto& self = *static_cast<Transfer*>(context);
    try {
      self.received_ += size;
      if (self.received_ > self.request_.largestAnswer) {
        throw HttpError("the answer is too large: more than " +
                        std::to_string(self.request_.largestAnswer) + " bytes");
      }
      if (size > 0) self.waitingSince_ = Clock::now();
      self.wanted_ = self.sink_(self.curl_.get(), statusOf(self.curl_.get()), {data, size});
      return self.wanted_ ? size : 0;
    } catch (...) {  // nothing may unwind through libcurl
      self.thrown_ = std::current_exception();
      return 0;
    }
  }

  // A new connection: its time counts against the connecting limit, not against the wait.
  static int onConnecting(void* context, curl_socket_t /*socket*/, curlsocktype /*purpose*/) {
    static_cast<Transfer*>(context)->waitingSince_.reset();
    return CURL_SOCKOPT_OK;
  }

  // The request is about to go out; the answer is awaited from now on.
  static int onConnected(void* context, char* address, char* /*localAddress*/, int port,
                         int /*localPort*/) {
    auto& self = *static_cast<Transfer*>(context);
    try {
      if (!self.mayAsk(address, port)) return CURL_PREREQFUNC_ABORT;
      self.waitingSince_ = Clock::now();
      return CURL_PREREQFUNC_OK;
    } catch (...) {  // nothing may unwind through libcurl
      self.thrown_ = std::current_exception();
      return CURL_PREREQFUNC_ABORT;
    }
  }

  // A receiver's own web interface deletes recordings and switches the box off on a mere GET, so a
  // redirect, which anyone on the way can forge over plain HTTP, does not lead there, nor does an
  // address that a web answer gave. Where the caller's request began it may stay: the caller chose
  // that server. The address is the one connected to, so a name that leads to the receiver counts
  // too.
  bool mayAsk(const char* address, int port) {
    long redirects = 0;
    curl_easy_getinfo(curl_.get(), CURLINFO_REDIRECT_COUNT, &redirects);
    const Destination step = destination(address, port);
    if (redirects == 0) {
      start_ = step;
      if (!request_.fromWebAnswer) return true;
    } else if (start_ && step.isAt(*start_)) {
      return true;
    }
    const std::optional<std::string> reach = reachOfThisMachine(step, names_);
    if (!reach) return true;
    refusal_ = redirects == 0
                   ? "an address from a web answer that leads to the receiver itself "
                     "is not fetched: " +
                         *reach
                   : std::to_string(statusOf(curl_.get())) +
                         ": a redirection to the receiver itself is not followed: " + *reach;
    return false;
  }

  Destination destination(const char* address, int port) {
    const char* url = nullptr;
    curl_easy_getinfo(curl_.get(), CURLINFO_EFFECTIVE_URL, &url);
    Destination step{placeOf(url != nullptr ? url : "").value_or(Place{}), std::nullopt, address};
    const std::optional<IpAddress> ip = ipAddress(address);
    if (ip && !isProxy({*ip, port}, names_)) step.connected = Endpoint{*ip, port};
    return step;
  }

  std::unique_ptr<CURL, void (*)(CURL*)> curl_;
  CURLSH* kept_;
  CURLM* connections_;
  const HttpRequest& request_;
  BodySink sink_;
  curl_slist* headers_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> reason_{};
  std::exception_ptr thrown_;         // by a sink or a check, which libcurl cannot pass on
  std::string refusal_;               // of a step, which libcurl knows only as an abort
  std::optional<Destination> start_;  // where the request began
  NameAddresses names_;               // that its steps and the proxies have
  bool added_ = false;
  bool wanted_ = true;
  std::size_t received_ = 0;
  // Since when data is awaited; none while connecting. Without word of the request, from the
  // start.
  std::optional<Clock::time_point> waitingSince_ = Clock::now();
};

}  // namespace

HttpClient::HttpClient()
    : kept_(newKeptState(), [](void* kept) { curl_share_cleanup(kept); }),
      connections_(newConnectionPool(), [](void* multi) { curl_multi_cleanup(multi); }) {}

long HttpClient::stream(const HttpRequest& request, const Sink& sink) {
  return Transfer(kept_.get(), connections_.get(), request,
                  [&sink](CURL* /*curl*/, long status, std::string_view piece) {
                    return sink(status, piece);
                  })
      .run();
}

HttpResponse HttpClient::fetch(const HttpRequest& request) {
  HttpResponse response;
  const auto keep = [&](CURL* curl, long /*status*/, std::string_view piece) {
    if (response.body.empty()) {
      // Room for the whole at once: growing would hold the old and the new copy for a while.
      curl_off_t length = -1;
      curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0 && std::cmp_less_equal(length, request.largestAnswer)) {
        response.body.reserve(static_cast<std::size_t>(length));
      }
    }
    response.body += piece;
    return true;
  };
  Transfer transfer(kept_.get(), connections_.get(), request, keep);
  response.status = transfer.run();
  response.contentType = transfer.contentType();  // an empty body has one too
  return response;
}

HttpResponse HttpClient::fetchOk(const HttpRequest& request) {
  HttpResponse response = fetch(request);
  if (isError(response.status)) failWithStatus(response.status);
  return response;
}

long HttpClient::download(const HttpRequest& request, const std::string& path,
                          const std::function<bool(long status)>& wanted) {
  std::optional<FileReplacement> file;
  const auto store = [&](long status, std::string_view piece) {
    if (!wanted(status)) return false;
    if (!file) file.emplace(path, AtLink::replace);
    file->write(piece);
    return true;
  };
  const long status = stream(request, store);
  // An empty body makes a file as well.
  if (store(status, "") && file) file->commit();
  return status;
}

bool leadsToThisMachine(const std::string& url) {
  const std::optional<Place> place = placeOf(encodedAddress(url));
  NameAddresses names;
  return !place || reachOfThisMachine({*place, std::nullopt, ""}, names).has_value();
}

void HttpClient::downloadOk(const HttpRequest& request, const std::string& path) {
  std::optional<FileReplacement> file;
  const long status = stream(request, [&](long answered, std::string_view piece) {
    if (!bringsContent(answered)) return false;
    if (piece.empty()) return true;
    if (!file) file.emplace(path, AtLink::replace);
    file->write(piece);
    return true;
  });
  if (!bringsContent(status)) failWithStatus(status);
  // Nothing is no subtitle and no picture, and must not take the place of one.
  if (!file) throw HttpError(std::to_string(status) + ": the answer is empty");
  file->commit();
}

}  // namespace zek::sys
