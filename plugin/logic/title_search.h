// The title search of the movie information site: what is asked, and what the answer means.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/logic/json.h"
#include "system/http.h"

namespace zek::movies {

struct Hit {
  std::string text;  // "1.    Alpha (1999)"
  std::string id;    // empty when the answer gave none
  bool operator==(const Hit&) const = default;
};

sys::HttpRequest searchRequest(const std::string& searchUrl, const std::string& siteHost,
                               const std::string& text);

// How a year is shown: the screen shows it as the interpreter's str() does.
using YearText = std::function<std::string(const Json&)>;

// None when the site found nothing. Throws for an answer of the wrong shape.
std::optional<std::vector<Hit>> hitsIn(const Json& answer, const YearText& yearText);

}  // namespace zek::movies
