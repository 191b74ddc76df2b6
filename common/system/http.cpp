#include "system/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

#include "system/errors.h"
#include "system/text.h"

namespace zek::sys {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMostRedirects = 30;

CURL* newHandle() {
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = started == CURLE_OK ? curl_easy_init() : nullptr;
  if (curl == nullptr) throw HttpError("the HTTP client cannot be started");
  return curl;
}

// Links in the wild hold blanks and letters that are not ASCII; libcurl wants them encoded.
std::string webAddress(const std::string& url) {
  const std::string start = lowerCase(url.substr(0, 8));
  if (!start.starts_with("http://") && !start.starts_with("https://")) {
    throw HttpError("not an http or https address");
  }
  return percentEncoded(url, "!#$%&'()*+,/:;=?@[]");
}

long statusOf(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// One request on a handle, with everything that libcurl points to while it runs.
class Transfer {
 public:
  Transfer(CURL* curl, const HttpRequest& request, const HttpClient::Sink& sink)
      : curl_(curl), request_(request), sink_(sink) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    curl_easy_reset(curl_);  // forgets the options, keeps the connections
    curl_slist_free_all(headers_);
  }

  long run() {
    describeRequest();
    restrictToWeb();
    limitTime();
    set(CURLOPT_ERRORBUFFER, reason_.data());
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_WRITEDATA, this);

    const CURLcode code = curl_easy_perform(curl_);
    if (sinkFailure_) std::rethrow_exception(sinkFailure_);
    if (code == CURLE_ABORTED_BY_CALLBACK) throw HttpError("timed out waiting for data");
    if (code != CURLE_OK && wanted_) {
      throw HttpError(reason_.front() != '\0' ? reason_.data() : curl_easy_strerror(code));
    }
    return statusOf(curl_);
  }

 private:
  template <class Value>
  void set(CURLoption option, Value value) {
    const CURLcode code = curl_easy_setopt(curl_, option, value);
    if (code != CURLE_OK) throw HttpError(curl_easy_strerror(code));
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
    set(CURLOPT_COOKIEFILE, "");  // in memory only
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
  }

  void limitTime() {
    // To libcurl 0 means "no limit".
    if (request_.limit.duration.count() <= 0) throw HttpError("no time is left for the request");
    const auto milliseconds = static_cast<long>(
        std::min<std::int64_t>(request_.limit.duration.count(), std::numeric_limits<int>::max()));
    set(CURLOPT_NOSIGNAL, 1L);
#if CURL_AT_LEAST_VERSION(7, 87, 0)
    set(CURLOPT_QUICK_EXIT, 1L);  // or it would wait for a dead name server beyond the limit
#endif
    set(CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
    if (!request_.limit.renewedByProgress) return set(CURLOPT_TIMEOUT_MS, milliseconds);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    set(CURLOPT_XFERINFODATA, this);
  }

  static std::size_t onBody(char* data, std::size_t /*unit*/, std::size_t size, void* context) {
    auto& self = *static_cast<Transfer*>(context);
    try {
      self.received_ += size;
      if (self.received_ > self.request_.largestAnswer) throw HttpError("the answer is too large");
      self.wanted_ = self.sink_(statusOf(self.curl_), {data, size});
      return self.wanted_ ? size : 0;
    } catch (...) {  // nothing may unwind through libcurl
      self.sinkFailure_ = std::current_exception();
      return 0;
    }
  }

  static int onProgress(void* context, curl_off_t /*expected*/, curl_off_t received,
                        curl_off_t /*toSend*/, curl_off_t /*sent*/) {
    auto& self = *static_cast<Transfer*>(context);
    long headerBytes = 0;
    curl_easy_getinfo(self.curl_, CURLINFO_HEADER_SIZE, &headerBytes);
    const curl_off_t progress = received + headerBytes;
    if (std::exchange(self.progress_, progress) != progress) self.lastProgress_ = Clock::now();
    return Clock::now() - self.lastProgress_ >= self.request_.limit.duration ? 1 : 0;
  }

  CURL* curl_;
  const HttpRequest& request_;
  const HttpClient::Sink& sink_;
  curl_slist* headers_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> reason_{};
  std::exception_ptr sinkFailure_;
  bool wanted_ = true;
  std::size_t received_ = 0;
  curl_off_t progress_ = 0;
  Clock::time_point lastProgress_ = Clock::now();
};

}  // namespace

HttpClient::HttpClient() : curl_(newHandle(), [](void* curl) { curl_easy_cleanup(curl); }) {}

long HttpClient::stream(const HttpRequest& request, const Sink& sink) {
  return Transfer(curl_.get(), request, sink).run();
}

HttpResponse HttpClient::fetch(const HttpRequest& request) {
  HttpResponse response;
  response.status = stream(request, [&](long /*status*/, std::string_view piece) {
    if (response.body.empty()) {
      const char* type = nullptr;
      curl_easy_getinfo(curl_.get(), CURLINFO_CONTENT_TYPE, &type);
      response.contentType = type != nullptr ? type : "";
    }
    response.body += piece;
    return true;
  });
  return response;
}

HttpResponse HttpClient::fetchOk(const HttpRequest& request) {
  HttpResponse response = fetch(request);
  if (response.status >= 400 && response.status <= 599) {
    throw HttpError(std::to_string(response.status) +
                    (response.status < 500 ? " Client Error" : " Server Error"));
  }
  return response;
}

}  // namespace zek::sys
