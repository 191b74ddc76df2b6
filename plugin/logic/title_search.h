// The title search of the movie information site: what is asked, and what the answer means.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/http.h"

namespace zek::movies {

struct Hit {
  std::string text;  // "1.    Alpha (1999)"
  std::string id;    // empty when the answer gave none
  bool operator==(const Hit&) const = default;
};

sys::HttpRequest searchRequest(const std::string& searchUrl, const std::string& siteHost,
                               const std::string& text);

// None when the site found nothing. Throws for an answer of the wrong shape.
std::optional<std::vector<Hit>> parseHits(std::string_view answer);

}  // namespace zek::movies
