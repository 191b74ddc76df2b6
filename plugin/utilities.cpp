// Text and download functions that the module offers to its package. No screen calls them.
#include "host/widgets.h"
#include "plugin/definitions.h"
#include "plugin/files.h"
#include "python/error.h"
#include "python/interpreter.h"
#include "python/module.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/file_system.h"
#include "system/http.h"
#include "system/text.h"

namespace zek::movies {
namespace {

constexpr int kDownloadThreads = 8;
// A server that drips gets a minute at most, and a body that has no end is cut.
constexpr sys::TimeLimit kDownloadTime{.whole = std::chrono::minutes(1),
                                       .connecting = std::chrono::seconds(10),
                                       .withoutData = std::chrono::seconds(10)};
constexpr long kHttpOk = 200;
constexpr int kRowValues = 22;

// All matches; one empty text when there is none; nothing when the search fails.
py::Object listfor(const py::Object& pattern, const py::Object& text) {
  return sys::resultOr(py::Object::list({}), [&] {
    const py::Object re = py::import("re");
    const py::Object matches = re.call("findall", pattern, text, re.attr("DOTALL"));
    return matches.isTrue() ? matches : py::Object::list({""});
  });
}

py::Object findres(const py::Object& pattern, const py::Object& text) {
  const py::Object matches = listfor(pattern, text);
  return matches.isTrue() ? matches.item(0) : "";
}

// Texts stay Python's own here: through C++ a lone surrogate would come back as three others.
void requireText(const py::Object& value) {
  if (!value.isText()) {
    py::raise("TypeError",
              "expected str, not " + py::builtin("type")(value).attr("__name__").str());
  }
}

// "Surplus": the last item gets a separator too.
py::Object visak(const py::Object& items) {
  const py::Object pieces = py::Object::list({});
  items.forEach([&](const py::Object& item) {
    requireText(item);
    pieces.append(item);
    pieces.append(", ");
  });
  return py::Object("").call("join", pieces);
}

py::Object findBetween(const py::Object& text, const py::Object& start, const py::Object& end) {
  return sys::resultOr<py::Object>("", [&] {
    for (const py::Object& each : {text, start, end}) requireText(each);
    return text.call("split", start).item(1).call("split", end).item(0);
  });
}

// The file serves as a cache, so it must not appear before it is whole. The address is a picture's
// of some web page.
void download(const std::string& url, const std::string& path) {
  sys::HttpClient().download(
      {.url = url, .limit = kDownloadTime, .largestAnswer = kLargestPicture, .fromWebAnswer = true},
      path, [](long status) { return status == kHttpOk; });
}

std::string fetchUrl(const std::vector<py::Object>& entry) {
  if (entry.size() != 2) py::raise("ValueError", "an entry is a pair of a path and an address");
  auto path = entry[0].as<std::string>();
  if (sys::exists(path)) return path;
  py::unlocked([&, url = entry[1].as<std::string>()] { download(url, path); });
  return path;
}

// "Download the pictures". The first failure ends the call.
void skiniSlike(const py::Object& entries) {
  const py::Object futures = py::import("concurrent.futures");
  const py::Object pool = futures.call("ThreadPoolExecutor", kDownloadThreads);
  try {
    std::vector<py::Object> jobs;
    entries.forEach([&](const py::Object& entry) {
      jobs.push_back(pool.call("submit", py::global("fetch_url"), entry));
    });
    futures.call("as_completed", jobs).forEach([](const py::Object& job) {
      py::print(job.call("result").str());
    });
  } catch (const std::exception&) {
    pool.call("shutdown", "wait"_a = false, "cancel_futures"_a = true);
    throw;
  }
  pool.call("shutdown");
}

py::Object buildListWithImage(py::Values values) {
  const auto image = sys::resultOr<std::string>("", [&] { return values[0].as<std::string>(); });
  // The host waits on its loop for a FIFO to be written: what is no regular file counts as missing.
  const bool usable = sys::exists(image) &&
                      sys::attempt([&] { py::unlocked([&] { sys::refuseIrregular(image); }); });
  std::vector<py::Object> row(values.begin(), values.end());
  row.front() = host::Picture::load(usable ? image : pluginFile("skin/images/blank.png"),
                                    host::Picture::Cache::use);
  return py::builtin("tuple")(row);
}

}  // namespace

void defineTextFunctions() {
  py::define("findres", findres, "str", "res");
  py::define("listfor", listfor, "str", "list");
  py::define("visak", visak, "list");
}

void defineDownloadFunctions() {
  py::define("skini_slike", skiniSlike, "list");
  py::define("fetch_url", fetchUrl, "entry");

  py::Signature row{"buildListWithImage", {"image", "par1"}};
  for (int i = 2; i <= kRowValues; ++i) row.parameters.emplace_back("par" + std::to_string(i), "");
  py::define(row, buildListWithImage);
  py::define("find_between", findBetween, "text", "start", "end");
}

}  // namespace zek::movies
