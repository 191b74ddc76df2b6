#include "plugin/logic/title_search.h"

#include "plugin/logic/json.h"
#include "system/text.h"

namespace zek::movies {
namespace {

constexpr std::chrono::seconds kSearchTime{10};

constexpr const char* kQuery = R"(query SuggestSearch($q: String!) {
              mainSearch(first: 20, options: {searchTerm: $q, type: TITLE}) {
                edges {
                  node {
                    entity {
                      ... on Title {
                        id
                        titleText { text }
                        releaseYear { year }
                      }
                    }
                  }
                }
              }
            })";

constexpr const char* kBrowser =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

// An absent member counts as an empty object. Looking into anything but an object throws.
const Json& memberOf(const Json& object, const char* key) {
  static const Json absent = Json::object();
  const auto& members = object.get_ref<const Json::object_t&>();
  const auto found = members.find(key);
  return found != members.end() ? found->second : absent;
}

Hit hitOf(const Json& entity, int number, const YearText& yearText) {
  std::string text =
      std::to_string(number) + ".    " + memberOf(entity, "titleText").value("text", "Unknown");
  const Json& release = memberOf(entity, "releaseYear");
  if (isTrue(release)) text += " (" + yearText(release.at("year")) + ")";
  const Json& id = memberOf(entity, "id");
  return {text, id.is_string() ? textOf(id) : ""};
}

}  // namespace

sys::HttpRequest searchRequest(const std::string& searchUrl, const std::string& siteHost,
                               const std::string& text) {
  const auto quoted = [](const std::string& value) { return Json(value).dump(-1, ' ', true); };
  return {
      .url = searchUrl,
      .limit = sys::TimeLimit::overall(kSearchTime),
      .headers = {{"accept", "application/graphql+json, application/json"},
                  {"content-type", "application/json"},
                  {"user-agent", kBrowser},
                  {"origin", "https://" + siteHost},
                  {"referer", "https://" + siteHost + "/"},
                  {"x-ziza-client-name", "ziza-web-next-localized"}},
      .body = R"({"query": )" + quoted(kQuery) + R"(, "operationName": "SuggestSearch")" +
              R"(, "variables": {"q": )" + quoted(sys::validText(text)) + "}}",
      .largestAnswer = kLargestJson,
  };
}

std::optional<std::vector<Hit>> hitsIn(const Json& answer, const YearText& yearText) {
  const Json& edges = memberOf(memberOf(memberOf(answer, "data"), "mainSearch"), "edges");
  if (!isTrue(edges)) return std::nullopt;

  std::vector<Hit> hits;
  int number = 0;  // an edge without a title uses its number up
  for (const Json& edge : elementsOf(edges)) {
    ++number;
    const Json& entity = memberOf(memberOf(edge, "node"), "entity");
    if (isTrue(entity)) hits.push_back(hitOf(entity, number, yearText));
  }
  return hits;
}

}  // namespace zek::movies
