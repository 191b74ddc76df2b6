#include "plugin/logic/favourites.h"

#include <algorithm>

#include "system/text.h"

namespace zek::movies {
namespace {

// Each with "\n" for its line end. Any of the three ends a line, as when the file is read as text;
// a lone "\r" kept in a rewrite could join the next line end into one.
std::vector<std::string> linesOf(std::string_view content) {
  std::vector<std::string> lines;
  while (!content.empty()) {
    const std::size_t mark = std::min(content.find_first_of("\r\n"), content.size());
    lines.emplace_back(content.substr(0, mark));
    if (mark == content.size()) break;
    lines.back() += '\n';
    content.remove_prefix(mark + (content.substr(mark).starts_with("\r\n") ? 2 : 1));
  }
  return lines;
}

// A last line gets its line end.
std::string joined(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line.ends_with('\n') ? line : line + '\n';
  return content;
}

// At the last "=": a title may hold one, an id does not.
Favourite entryOf(const std::string& line) {
  const std::size_t mark = line.rfind('=');
  if (mark == std::string::npos) return {line, ""};
  return {line.substr(0, mark), sys::trimmed(line.substr(mark + 1))};
}

// An entry as the favourites file has it: its text, "=", its id without the blanks around it, and
// a line end. A line without "=" is kept as it is, since it would come back as two.
std::string rewritten(const std::string& line) {
  if (line.find('=') == std::string::npos) return line;
  const Favourite entry = entryOf(line);
  return entry.text + "=" + entry.id + "\n";
}

}  // namespace

std::vector<Favourite> parseFavourites(std::string_view content) {
  std::vector<Favourite> entries;
  for (const std::string& line : linesOf(content)) entries.push_back(entryOf(line));
  return entries;
}

bool hasFavourite(std::string_view content, const std::string& id) {
  return std::ranges::any_of(parseFavourites(content),
                             [&](const Favourite& entry) { return entry.id == sys::trimmed(id); });
}

std::string withFavourite(std::string_view content, const Favourite& added) {
  std::string line = added.text + "=" + added.id;
  for (const char* lineEnd : {"\r\n", "\r", "\n"}) line = sys::replaced(line, lineEnd, " ");
  return joined(linesOf(content)) + line + "\n";
}

std::string withoutFavourite(std::string_view content, const Favourite& removed,
                             std::size_t skipped) {
  std::vector<std::string> lines = linesOf(content);
  auto meant = lines.end();
  std::size_t seen = 0;
  for (auto line = lines.begin(); line != lines.end() && seen <= skipped; ++line) {
    if (entryOf(*line) != removed) continue;
    meant = line;
    ++seen;
  }
  if (meant != lines.end()) lines.erase(meant);
  std::ranges::transform(lines, lines.begin(), rewritten);
  return joined(lines);
}

}  // namespace zek::movies
