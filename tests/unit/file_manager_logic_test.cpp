#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

#include "main/logic/commands.h"
#include "main/logic/encoding.h"
#include "main/logic/marquee.h"
#include "main/logic/menus.h"
#include "main/logic/path_label.h"
#include "main/logic/size_text.h"
#include "main/logic/text_cost.h"
#include "system/text.h"

namespace zek::files {
namespace {

TEST(PathLabel, GivesUpLeadingFoldersAndThenTheStartOfTheName) {
  const auto tenEach = [](const std::string& text) {
    return 10 * static_cast<int>(sys::characterCount(text));
  };
  const std::string path = "/media/hdd/averyverylongname";
  const std::vector<std::tuple<std::string, int, std::string>> cases{
      {path + "//", 280, path},
      {path, 270, "/.../hdd/averyverylongname"},
      {path, 170, ".../.../...gname"},
      {path, 100, path},
      {"/čćžšđčćžšđ", 70, "...žšđ"},
      {"nameonly", 60, "...ly"},
      {"/", 5, "/"},
      {"//", 5, ""},
  };
  for (const auto& [given, width, shown] : cases) {
    EXPECT_EQ(shortenedPath(tidyPath(given), width, tenEach), shown);
  }
}

TEST(SizeText, TakesTheUnitBeforeItRounds) {
  const std::vector<std::pair<double, std::string>> cases{{0, "0 B"},
                                                          {-1234, "-1,234 B"},
                                                          {1023, "1,023 B"},
                                                          {1024, "1.0 KiB"},
                                                          {1000000, "976.6 KiB"},
                                                          {1048575, "1,024.0 KiB"},
                                                          {1073741824, "1.0 GiB"},
                                                          {std::pow(1024, 8), "1.0 YiB"},
                                                          {std::pow(1024, 10), "1,048,576.0 YiB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(humanSize(bytes), text);
  EXPECT_EQ(diskUsageText("1.5G\t/media/My Movies\n"), "1.5 GB");
  EXPECT_EQ(diskUsageText("0\t/K\n"), "0");
  EXPECT_EQ(diskUsageText("\n"), std::nullopt);
}

TEST(NameLabel, KeepsToAPitchOf80AndTurnsByCharacters) {
  // Rows below the pane's height come round again from its top.
  EXPECT_EQ(marquee::placeOver(3, {60, 100}, 800), (sys::Point{135, 340}));
  EXPECT_EQ(marquee::placeOver(12, {60, 100}, 800), (sys::Point{135, 260}));
  EXPECT_EQ(marquee::rotated("čab", 1), "abč");
  EXPECT_EQ(marquee::rotated("čab", 3), "čab");
}

TEST(ContextMenu, OffersWhatThePanesAllow) {
  const std::string item =
      "delete rename make_new open_as_text - set_permission calculate_folder_size refresh properties - ";
  const std::vector<std::pair<PaneState, std::string>> cases{
      {{}, "copy move " + item},
      {{.onRemote = true}, "copy move " + item},
      {{.otherShowsFolder = false}, item},
      {{.otherShowsFolder = false, .onFirstRow = true},
       "make_new calculate_folder_size refresh properties - "},
      {{.onFirstRow = true}, "make_new calculate_folder_size refresh - "},
      {{.showsFolder = false}, "refresh calculate_folder_size "},
      {{.showsFolder = false, .onAddSourceRow = true}, "refresh "},
      {{.showsFolder = false, .onRemote = true},
       "edit_source remove_source refresh calculate_folder_size "},
  };
  for (const auto& [state, expected] : cases) {
    std::string keys;
    for (const MenuRow& row : contextMenu(state).rows)
      keys += (*row.key != '\0' ? row.key : "-") + std::string(" ");
    EXPECT_EQ(keys, expected + "settings about ");
  }
}

TEST(Encoding, StoresTheNearestFolderThatIsUtf8WithoutALineEnd) {
  for (const auto& [folder, stored] : std::to_array<std::pair<std::string, std::string>>({
           {"/media/hdd/movie/", "/media/hdd/movie/"},
           {"/media/hdd/movie", "/media/hdd/movie"},
           {"/media/hdd/\xE9t\xE9/sub/", "/media/hdd/"},
           {"/media/hdd/\xE9t\xE9", "/media/hdd/"},
           {"/media/\xFF/\xC3\xA9/", "/media/"},
           {"/\xE9/", "/"},
           {"/media/hdd/a\nb=c\n#/", "/media/hdd/"},
           {"/media/a\rb/c/d", "/media/"},
           {"/\n", "/"},
       })) {
    EXPECT_EQ(nearestStorableFolder(folder), stored) << folder;
  }
}

TEST(Commands, ChangeTheOwnerAndThenTheMode) {
  EXPECT_EQ(permissionCommand("ownership_to_all_users", "/a b"),
            "chown -R nobody:nogroup '/a b'; chmod -R 777 '/a b'");
  EXPECT_EQ(permissionCommand("ownership_to_root_user", "/a"),
            "chown -R root:root '/a'; chmod -R 777 '/a'");
  EXPECT_EQ(permissionCommand("755", "/it's"), R"(chmod -R 755 '/it'\''s')");
  EXPECT_EQ(permissionCommand("copy", "/a"), std::nullopt);
}

TEST(Commands, SendTheReportOnAStreamToTmp) {
  EXPECT_EQ(reportFolder("/media/hdd/film.mkv"), "/media/hdd");
  EXPECT_EQ(reportFolder("rtsp://camera/live"), "/tmp");
  EXPECT_EQ(reportFolder("https://host/a/b.mp4"), "/tmp");
}

TEST(Commands, CutALongReportAfterALineEnd) {
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
      {"a\nb\n", 4, "a\nb\n"},             // whole
      {"a\nb\nc", 5, "a\nb\nc"},           // whole, without a last line end
      {"a\nb\ncd\n", 6, "a\nb\n(cut)\n"},  // the last line that fits whole ends it
      {"a\nb\n", 3, "a\n(cut)\n"},
      {"\"\"\"\"\n", 3, "(cut)\n"},  // no line end within the bound
      {"a\n", 0, "(cut)\n"},
  };
  for (const auto& [report, largest, shown] : cases) {
    EXPECT_EQ(boundedReport(report, largest, "(cut)"), shown) << report << " in " << largest;
  }
}

TEST(TextCost, CountsEachKindOfLineEndOnceInPiecesOfAnySize) {
  using Pieces = std::vector<std::string_view>;
  const auto bound = [](const Pieces& pieces) {
    TextCost cost;
    for (const std::string_view piece : pieces) cost.add(piece);
    return cost.bound();
  };
  // Each text has as many bytes and lines as "ab\nc\nd".
  const std::uint64_t same = bound({"ab\nc\nd"});
  for (const Pieces& pieces : std::vector<Pieces>{
           {"a\r\nc\nd"}, {"a\r", "\nc\rd"}, {"a", "b", "\n", "c\n", "d"}, {"", "ab\nc\nd", ""}}) {
    EXPECT_EQ(bound(pieces), same);
  }
  EXPECT_GT(bound({"a\r\rc\nd"}), same);
  EXPECT_GT(bound({"\xc3\xa9\nc\nd"}), same);  // a letter beyond ASCII may widen its line
}

TEST(Commands, GivePlainNamesToARarArchiveAndItsOtherVolumes) {
  const auto plain = [](const std::string& archive, const std::vector<std::string>& folder) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, plainName] : plainVolumeNames(archive, folder)) {
      pairs.emplace_back(name, plainName);
    }
    return pairs;
  };
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(
      plain("a[1].part1.rar", {"a1.part2.rar", "a[1].part1.rar", "a[1].part2.rar", "a[1]"}),
      (Pairs{{"a[1].part1.rar", "archive.part1.rar"}, {"a[1].part2.rar", "archive.part2.rar"}}));
  EXPECT_EQ(
      plain("a*.RAR", {"a*.RAR", "a*.r00", "a*.r01", "a*.[x]", "ab.r00"}),
      (Pairs{{"a*.RAR", "archive.RAR"}, {"a*.r00", "archive.r00"}, {"a*.r01", "archive.r01"}}));
  EXPECT_EQ(plain("?.party.rar", {"?.party.rar", "?.part2.rar"}),
            (Pairs{{"?.party.rar", "archive.rar"}}));
}

}  // namespace
}  // namespace zek::files
