/*
 * Asks a web service about films, series and people, fetches pictures, and turns the answers into
 * JSON, lists of texts or Python objects. Queries pass through answer(), which adds the key, and
 * picture downloads through download(); both take their requests from request(), which fits each
 * into the time left to the whole object. An object therefore serves one short task and is not to
 * be kept. Python globals are read with the interpreter lock held, while network, parsing and file
 * checks run without it.
 */
#include "plugin/details/movie_database.h"

#include <algorithm>
#include <utility>

#include "plugin/files.h"
#include "python/interpreter.h"
#include "python/module.h"
#include "system/deployment.h"
#include "system/picture_header.h"
#include "system/text.h"

namespace zek::movies {
namespace {

// An id as one segment of a path, whatever it holds: even ".." leads nowhere else.
std::string segment(const std::string& id) {
  // The dots are replaced after the encoding, so ".." becomes "%2E%2E"; the other way round, the
  // new "%" would be encoded again.
  return sys::replaced(sys::percentEncoded(id), ".", "%2E");
}

}  // namespace

Json MovieDatabase::movie(const std::string& titleId) {
  return ask("movie/" + segment(titleId) + "?");
}

Json MovieDatabase::movieVideos(const std::string& titleId) {
  return ask("movie/" + segment(titleId) + "/videos?");
}

Json MovieDatabase::findByTitleId(const std::string& titleId) {
  return ask("find/" + segment(titleId) + "?", "&external_source=ziza_id");
}

Json MovieDatabase::series(const std::string& id) {
  return ask("tv/" + segment(id) + "?", "&append_to_response=videos");
}

Json MovieDatabase::seriesImages(const std::string& id) {
  return ask("tv/" + segment(id) + "/images?");
}

Json MovieDatabase::searchPerson(const std::string& name) {
  return ask("search/person?", "&query=" + sys::percentEncoded(name));
}

Json MovieDatabase::person(const std::string& id) {
  return ask("person/" + segment(id) + "?", "&language=en-US");
}

// The request is the same for "cast" and "crew"; `credits` only picks the array that is read from
// the answer.
FieldTexts MovieDatabase::personCredits(const std::string& id, const std::string& credits) {
  return askForList("person/" + segment(id) + "/movie_credits?", credits, "title");
}

FieldTexts MovieDatabase::personImages(const std::string& id) {
  return askForList("person/" + segment(id) + "/images?&", "profiles", "file_path");
}

void MovieDatabase::downloadPicture(const char* size, const std::string& path,
                                    const std::string& file) {
  // No separator is put between size and path, so the path must bring its own slash: "w185" and
  // "/a.jpg" end the address in "/t/p/w185/a.jpg".
  download(request(sys::deployment().imageUrl + "/t/p/" + size + path), file);
}

void MovieDatabase::downloadLinked(const std::string& url, const std::string& file) {
  sys::HttpRequest question = request(url);
  question.fromWebAnswer = true;
  download(std::move(question), file);
}

void MovieDatabase::download(sys::HttpRequest question, const std::string& file) {
  question.largestAnswer = kLargestPicture;
  py::unlocked([&] { http_.downloadOk(question, file); });
}

Json MovieDatabase::ask(const std::string& resource, const std::string& moreQuery) {
  const std::string text = answer(resource, moreQuery, kLargestJson);
  return py::unlocked([&] { return parseJson(text); });
}

FieldTexts MovieDatabase::askForList(const std::string& resource, const std::string& array,
                                     const char* field) {
  const std::string text = answer(resource, "", kLargestListAnswer);
  return py::unlocked([&] { return fieldOfEach(text, array, field); });
}

std::string MovieDatabase::answer(const std::string& resource, const std::string& moreQuery,
                                  std::size_t largest) {
  // "api_key=" follows the resource directly, so each resource has to end in "?" or "&", and
  // moreQuery has to begin with "&".
  const std::string url =
      py::global("reqTMDB").str() + resource + "api_key=" + py::global("apiTMDB").str() + moreQuery;
  sys::HttpRequest question = request(url);
  question.largestAnswer = largest;
  return py::unlocked([&] { return http_.fetch(question).body; });
}

sys::HttpRequest MovieDatabase::request(const std::string& url) const {
  using Duration = sys::TimeLimit::Duration;
  // With 25 seconds left a request gets the full 10, with 4 left only 4. Rounding down keeps it
  // from outlasting the deadline.
  const auto left = std::chrono::floor<Duration>(deadline_ - std::chrono::steady_clock::now());
  return {url, sys::TimeLimit::overall(std::min<Duration>(left, kRequestTime))};
}

host::Picture loadDownloaded(const std::string& file) {
  // Only the throw matters here: the host is not given the file unless its header could be read.
  py::unlocked([&] { sys::readPictureHeader(file); });
  return host::Picture::require(file, host::Picture::Cache::bypass);
}

py::Object toPython(const Json& value) {
  using Type = Json::value_t;
  const auto wholeNumber = [](const std::string& digits) { return py::builtin("int")(digits); };
  switch (value.type()) {
    case Type::boolean:
      return value.get<bool>();
    case Type::number_integer:
      return value.get<Json::number_integer_t>();
    case Type::number_unsigned:
      // The parser stores whole numbers from zero up as unsigned, and these can exceed a signed
      // 64-bit value, so they go to Python's int as digits.
      return wholeNumber(std::to_string(value.get<Json::number_unsigned_t>()));
    case Type::number_float:
      return value.get<double>();
    case Type::string:
      return value.get_ref<const std::string&>();
    case Type::binary:
      return wholeNumber(textOf(value));  // parseJson gives no other binary values
    case Type::array: {
      py::Object list = py::Object::list({});
      for (const Json& element : value) list.append(toPython(element));
      return list;
    }
    case Type::object: {
      py::Object dict = py::Object::dict();
      for (const auto& [key, member] : value.items()) dict.setItem(key, toPython(member));
      return dict;
    }
    default:
      // JSON null becomes None.
      return {};
  }
}

}  // namespace zek::movies
