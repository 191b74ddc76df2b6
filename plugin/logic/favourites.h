// The content of the favourites file: one line for each title, "Heat (1995)=tt0113277".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zek::movies {

struct Favourite {
  std::string text;
  std::string id;
  bool operator==(const Favourite&) const = default;
};

// One entry for each line. A line without "=" is all text, its line end included.
std::vector<Favourite> parseFavourites(std::string_view content);

bool hasFavourite(std::string_view content, const std::string& id);

std::string withFavourite(std::string_view content, const Favourite& added);

// Drops one line and writes each other entry back as its text, "=" and its id, lines added by
// others included. Among equal entries, `skipped` tells how many stand before the one that is
// meant.
std::string withoutFavourite(std::string_view content, const Favourite& removed,
                             std::size_t skipped);

}  // namespace zek::movies
