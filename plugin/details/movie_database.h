#pragma once

#include <chrono>
#include <string>

#include "host/widgets.h"
#include "plugin/logic/json.h"
#include "system/http.h"

namespace zek::movies {

// The movie database and its image service, for one task: its requests share their connections,
// have 10 seconds each and 30 seconds in all. Every failure throws.
class MovieDatabase {
 public:
  Json movie(const std::string& titleId);
  Json movieVideos(const std::string& titleId);
  Json findByTitleId(const std::string& titleId);
  Json series(const std::string& id);
  Json seriesImages(const std::string& id);
  Json searchPerson(const std::string& name);
  Json person(const std::string& id);
  // The titles of the person's films, from the array of credits "cast" or "crew".
  FieldTexts personCredits(const std::string& id, const std::string& credits);
  // The paths of the person's pictures.
  FieldTexts personImages(const std::string& id);

  // `size` is one of the image service's, such as "w185"; `path` is what the database gave.
  void downloadPicture(const char* size, const std::string& path, const std::string& file);
  // A picture whose whole address a web answer gave.
  void downloadLinked(const std::string& url, const std::string& file);

 private:
  static constexpr std::chrono::seconds kRequestTime{10};
  static constexpr std::chrono::seconds kTaskTime{30};

  Json ask(const std::string& resource, const std::string& moreQuery = "");
  // A long list, of which one field of each element is read.
  FieldTexts askForList(const std::string& resource, const std::string& array, const char* field);
  std::string answer(const std::string& resource, const std::string& moreQuery,
                     std::size_t largest);
  sys::HttpRequest request(const std::string& url) const;
  void download(sys::HttpRequest question, const std::string& file);

  sys::HttpClient http_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + kTaskTime;
};

// Throws for a file that is no picture, or one too large to be given to the host.
host::Picture loadDownloaded(const std::string& file);

py::Object toPython(const Json& value);

}  // namespace zek::movies
