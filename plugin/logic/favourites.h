// The content of the favourites file: one line for each title, "Heat (1995)=tt0113277".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zek::movies {

struct Favourite {
  std::string text;
  std::string id;
  bool operator==(const Favourite&) const = default;
};

using FavouriteVisit = std::function<void(const Favourite&)>;

// Visits the entry of each line that `text` completes, and gives how many of its bytes those
// lines took. "\r", "\n" and "\r\n" each end a line, as when the file is read as text. Unless
// `last`, a line without its end, or ending in a "\r" that a "\n" may yet join, waits for more.
// A line without "=" is all text, its line end included as "\n".
std::size_t visitFavourites(std::string_view text, bool last, const FavouriteVisit& visit);

// One entry for each line.
std::vector<Favourite> parseFavourites(std::string_view content);

bool hasFavourite(std::string_view content, const std::string& id);

std::string withFavourite(std::string_view content, const Favourite& added);

// Drops one line and writes each other entry back as its text, "=" and its id, lines added by
// others included. Among equal entries, `skipped` tells how many stand before the one that is
// meant.
std::string withoutFavourite(std::string_view content, const Favourite& removed,
                             std::size_t skipped);

// The entries of a list of favourites, in little more than their ids: each row of the list holds
// an entry's text as it is shown, which is the text itself wherever that is UTF-8. A file of
// millions of entries must fit beside its rows in a receiver's memory.
class FavouriteIds {
 public:
  // `shownAsIs` tells whether the row shows the text unchanged, which is then not kept here.
  void add(const Favourite& entry, bool shownAsIs);
  void erase(std::size_t index);

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view id(std::size_t index) const;
  bool isShownAsIs(std::size_t index) const;

  // The entry, whose row shows `shown`.
  Favourite at(std::size_t index, std::string_view shown) const;

 private:
  std::string_view record(std::size_t index) const;

  // For each entry its text where the row does not show it as is, "\r", and its id: neither
  // holds a "\r", which ends a line of the file.
  std::string records_;
  std::vector<std::uint32_t> starts_;
};

}  // namespace zek::movies
