// The favourites file, which the user and other programs may have edited.
#include <algorithm>

#include "fuzz/fuzz.h"
#include "plugin/logic/favourites.h"

using namespace zek;
using movies::Favourite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = fuzz::bytesOf(data, size);
  const std::vector<Favourite> entries = movies::parseFavourites(content);

  // Both fields hold line ends, which must not break the new entry into two.
  const Favourite added{"Added (2020)\r\n", "tt1\n"};
  fuzz::require(
      movies::parseFavourites(movies::withFavourite(content, added)).size() == entries.size() + 1,
      "adding a favourite adds one entry");

  // Quadratic, so for the first entries only.
  constexpr std::size_t kChecked = 8;
  const auto end =
      entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), kChecked));
  for (auto entry = entries.begin(); entry != end; ++entry) {
    // An entry may have an empty id, which is not looked up.
    if (!entry->id.empty()) {
      fuzz::require(movies::hasFavourite(content, entry->id), "a listed favourite is found");
    }
    // Equal entries are told apart by how many come before: in A, B, A the last has skipped 1, so
    // the first A must stay.
    const auto skipped = static_cast<std::size_t>(std::count(entries.begin(), entry, *entry));
    const std::vector<Favourite> left =
        movies::parseFavourites(movies::withoutFavourite(content, *entry, skipped));
    fuzz::require(left.size() + 1 == entries.size(), "removing a favourite removes one entry");
    // Reads as many entries of left as precede this one; the size check above makes sure that they
    // are there.
    fuzz::require(std::equal(entries.begin(), entry, left.begin()),
                  "removing a favourite keeps those before it");
  }
  return fuzz::kKept;
}
