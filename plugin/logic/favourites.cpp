#include "plugin/logic/favourites.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "system/text.h"

namespace zek::movies {
namespace {

using LineVisit = std::function<void(std::string_view line, bool ended)>;

// As visitFavourites, for the lines themselves, without their line ends.
std::size_t visitLines(std::string_view text, bool last, const LineVisit& visit) {
  std::size_t taken = 0;
  while (taken < text.size()) {
    const std::string_view rest = text.substr(taken);
    const std::size_t mark = rest.find_first_of("\r\n");
    if (mark == std::string_view::npos) {
      if (!last) break;
      visit(rest, false);
      return text.size();
    }
    const bool pairs = rest.substr(mark).starts_with("\r\n");
    if (!pairs && rest[mark] == '\r' && mark + 1 == rest.size() && !last) break;
    visit(rest.substr(0, mark), true);
    taken += mark + (pairs ? 2 : 1);
  }
  return taken;
}

void forEachLine(std::string_view content, const LineVisit& visit) {
  visitLines(content, /*last=*/true, visit);
}

// At the last "=": a title may hold one, an id does not.
Favourite entryOf(std::string_view line, bool ended) {
  const std::size_t mark = line.rfind('=');
  if (mark == std::string_view::npos) return {std::string(line) + (ended ? "\n" : ""), ""};
  return {std::string(line.substr(0, mark)), sys::trimmed(std::string(line.substr(mark + 1)))};
}

// An entry as the favourites file has it: its text, "=", its id without the blanks around it, and
// a line end. A line without "=" is kept as it is, since it would come back as two.
void appendRewritten(std::string& content, std::string_view line, bool ended) {
  if (line.find('=') == std::string_view::npos) {
    content.append(line) += '\n';
    return;
  }
  const Favourite entry = entryOf(line, ended);
  content.append(entry.text).append("=").append(entry.id) += '\n';
}

}  // namespace

std::size_t visitFavourites(std::string_view text, bool last, const FavouriteVisit& visit) {
  return visitLines(text, last,
                    [&](std::string_view line, bool ended) { visit(entryOf(line, ended)); });
}

std::vector<Favourite> parseFavourites(std::string_view content) {
  std::vector<Favourite> entries;
  visitFavourites(content, /*last=*/true,
                  [&](const Favourite& entry) { entries.push_back(entry); });
  return entries;
}

bool hasFavourite(std::string_view content, const std::string& id) {
  const std::string wanted = sys::trimmed(id);
  bool found = false;
  visitFavourites(content, /*last=*/true,
                  [&](const Favourite& entry) { found = found || entry.id == wanted; });
  return found;
}

// A last line gets its line end.
std::string withFavourite(std::string_view content, const Favourite& added) {
  std::string line = added.text + "=" + added.id;
  for (const char* lineEnd : {"\r\n", "\r", "\n"}) line = sys::replaced(line, lineEnd, " ");
  std::string joined;
  joined.reserve(content.size() + line.size() + 2);
  forEachLine(content, [&](std::string_view each, bool /*ended*/) { joined.append(each) += '\n'; });
  return joined.append(line) += '\n';
}

std::string withoutFavourite(std::string_view content, const Favourite& removed,
                             std::size_t skipped) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::size_t meant = kNone;
  std::size_t number = 0;
  std::size_t seen = 0;
  forEachLine(content, [&](std::string_view line, bool ended) {
    if (seen <= skipped && entryOf(line, ended) == removed) {
      meant = number;
      ++seen;
    }
    ++number;
  });
  std::string rest;
  rest.reserve(content.size() + 1);
  number = 0;
  forEachLine(content, [&](std::string_view line, bool ended) {
    if (number++ != meant) appendRewritten(rest, line, ended);
  });
  return rest;
}

void FavouriteIds::add(const Favourite& entry, bool shownAsIs) {
  if (records_.size() >
      std::numeric_limits<std::uint32_t>::max() - entry.text.size() - entry.id.size() - 1) {
    throw std::length_error("too many favourites");
  }
  starts_.push_back(static_cast<std::uint32_t>(records_.size()));
  if (!shownAsIs) records_ += entry.text;
  records_.append("\r").append(entry.id);
}

void FavouriteIds::erase(std::size_t index) {
  const std::size_t length = record(index).size();
  records_.erase(starts_.at(index), length);
  starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index));
  std::for_each(starts_.begin() + static_cast<std::ptrdiff_t>(index), starts_.end(),
                [&](std::uint32_t& start) { start -= static_cast<std::uint32_t>(length); });
}

std::string_view FavouriteIds::record(std::size_t index) const {
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : records_.size();
  return std::string_view(records_).substr(starts_.at(index), end - starts_.at(index));
}

std::string_view FavouriteIds::id(std::size_t index) const {
  const std::string_view whole = record(index);
  return whole.substr(whole.find('\r') + 1);
}

bool FavouriteIds::isShownAsIs(std::size_t index) const { return record(index).front() == '\r'; }

Favourite FavouriteIds::at(std::size_t index, std::string_view shown) const {
  const std::string_view whole = record(index);
  const std::size_t mark = whole.find('\r');
  return {std::string(mark == 0 ? shown : whole.substr(0, mark)), std::string(id(index))};
}

}  // namespace zek::movies
