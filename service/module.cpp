// A seeker of the subtitle plug-in: searches the subtitle service, and downloads one subtitle.
#include "python/module.h"

#include "python/interpreter.h"
#include "system/http.h"
#include "system/path.h"

namespace zek::subtitles {
namespace {

using py::Object;

// For connecting, and for each wait for data. Besides, a server that drips gets a minute at most,
// and a body that has no end is cut.
constexpr sys::TimeLimit kDownloadTime{.whole = std::chrono::minutes(1),
                                       .connecting = std::chrono::seconds(20),
                                       .withoutData = std::chrono::seconds(20)};
constexpr std::size_t kLargestSubtitle = std::size_t{16} << 20U;

Object languageCode(const Object& language) {
  return py::global("languageTranslate")(language, 0, 2);
}

Object searchSubtitles(const Object& /*videoPath*/, const Object& title, const Object& tvshow,
                       const Object& year, const Object& season, const Object& episode,
                       const Object& /*setTemp*/, const Object& /*rar*/, const Object& lang1,
                       const Object& lang2, const Object& lang3, const Object& /*stack*/) {
  const Object server = py::global("OSDBServer")();
  const Object first = languageCode(lang1);
  const Object second = languageCode(lang2);
  const Object third = languageCode(lang3);
  return Object::tuple(
      {server.call("search_subtitles", title, tvshow, season, episode, first, second, third, year),
       "", ""});
}

void log(const std::string& line) { py::print(py::global("seeker_name").str() + " - " + line); }

Object failure(const std::string& reason) {
  log("Error: " + reason);
  return Object::tuple({false, "", ""});
}

void download(const std::string& url, const std::string& path) {
  sys::HttpClient().downloadOk({.url = url,
                                .limit = kDownloadTime,
                                .largestAnswer = kLargestSubtitle,
                                .fromWebAnswer = true},
                               path);
}

Object downloadSubtitles(const Object& subtitles, const Object& position, const Object& /*zipFile*/,
                         const std::string& folder, const Object& /*subtitleFolder*/,
                         const Object& /*sessionId*/) {
  const Object entry = subtitles.item(position);
  const Object link = entry.call("get", "link");
  const Object language = entry.call("get", "language_name", "");
  // The name comes from the web: only its last component is used.
  const std::string path =
      sys::joinPath(folder, sys::baseName(entry.call("get", "movie", "123").str()) + ".srt");
  const std::string url = link.isTrue() ? link.as<std::string>() : "";
  if (!url.starts_with("http")) return failure("Invalid or missing download URL.");

  try {
    py::unlocked([&] { download(url, path); });
  } catch (const sys::HttpError& error) {
    return failure(std::string("Request exception occurred - ") + error.what() + " for " + url);
  } catch (const std::exception& error) {
    return failure(std::string("Unknown exception occurred - ") + error.what() + " for " + url);
  }
  log("Info: Subtitle downloaded to " + path);
  return Object::tuple({true, language, path});
}

void load() {
  py::bindGlobals(".util", {"OSDBServer"});
  py::bindGlobals("..utilities", {"languageTranslate"});
  const std::string file = py::global("__file__").str();
  py::setGlobal("seeker_name", ">>> ZEK:: " + sys::baseName(sys::folderOf(file)) + "/" +
                                   sys::baseName(file) + " <<<");

  py::define("search_subtitles", searchSubtitles, "file_original_path", "title", "tvshow", "year",
             "season", "episode", "set_temp", "rar", "lang1", "lang2", "lang3", "stack");
  py::define("download_subtitles", downloadSubtitles, "subtitles_list", "pos", "zip_subs",
             "tmp_sub_dir", "sub_folder", "session_id");
}

}  // namespace
}  // namespace zek::subtitles

ZEK_MODULE(service, zek::subtitles::load)
