#pragma once

#include <string>
#include <string_view>

#include "system/text.h"

namespace zek::movies {

// What a title's details hold for a value that is not known.
constexpr const char* kNotAvailable = "N/A";

// A movie or a series, with each value as the user sees it.
struct Title {
  std::string id;
  std::string name;
  std::string cover;  // the poster's address
  std::string plot;
  std::string director;
  std::string writer;
  std::string rating;
  std::string votes;
  std::string genre;
  std::string country;
  std::string runtime;
  std::string year;
  std::string studio;
  std::string released;
  std::string rated;
  std::string metascore;
  std::string actors;  // separated by ","
  std::string type;

  std::string nameWithYear() const { return name + " (" + year + ")"; }
  bool isMovie() const { return type == "movie"; }
  bool isSeries() const { return type == "series"; }
};

inline bool isTitleId(std::string_view text) { return text.starts_with("tt"); }

// What to search for, given a programme's name: "Dr. Who - The Movie (1996)" gives "Dr Who".
inline std::string cleanedTitle(std::string_view name) {
  std::string text = sys::replaced(sys::trimmed(name), ".", "");
  for (const char* mark : {"(", " - ", ","}) text = sys::before(text, mark);
  return text;
}

}  // namespace zek::movies
