/*
 * Pins down the small helpers on which text, error messages, paths, mounts, picture placement and
 * child processes rest. Most tests run a table of inputs against exact results, chosen at the
 * edges: broken UTF-8, doubled slashes, odd margins. The process tests start real commands and
 * compare bytes.
 */
#include "system/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include "system/errors.h"
#include "system/geometry.h"
#include "system/mounts.h"
#include "system/path.h"
#include "system/process.h"

namespace zek::sys {
namespace {

TEST(Text, CountsEachStrayByteAsOneCharacterAndReplacesIt) {
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
      {"č😀a", 3, "č😀a"},
      {"a\xE9z", 3, "a�z"},
      {"\xE2\x82", 2, "��"},            // cut off
      {"\xC0\xAF", 2, "��"},            // overlong
      {"\xED\xA0\x80", 3, "���"},       // a surrogate
      {"\xF4\x90\x80\x80", 4, "����"},  // beyond Unicode
  };
  for (const auto& [text, count, valid] : cases) {
    EXPECT_EQ(characterCount(text), count) << valid;
    EXPECT_EQ(validText(text), valid);
    // Text counts as UTF-8 exactly when the repair changes nothing, which here holds for the first
    // row alone.
    EXPECT_EQ(isUtf8(text), text == valid) << valid;
  }
}

TEST(Text, TrimsUnicodeWhiteSpaceButNoPartOfALetter) {
  EXPECT_EQ(trimmed("\u3000\u00A0\x1F a b\u2028\u0085"), "a b");
  EXPECT_EQ(trimmed("à"), "à");  // its last byte is that of a no-break space
  EXPECT_EQ(trimmed(" \t\n"), "");
}

TEST(Text, ComparesButForCaseLetterByLetter) {
  for (const auto& [first, second, alike] :
       std::to_array<std::tuple<const char*, const char*, bool>>({
           {"film.mkv", "Film.MKV", true},
           {"čaj", "ČAJ", true},
           {"film", "films", false},
           {"a\xE9", "A\xE9", true},
           {"a\xE9", "a\xC9", false},  // stray bytes match only themselves
           {"\xC3", "\xC3\x83", false},
       })) {
    EXPECT_EQ(equalButForCase(first, second), alike) << first << " " << second;
  }
}

TEST(Errors, ReadAsPythonsDo) {
  // The apostrophe switches the quotes to double ones, the line break is escaped, and the stray
  // byte 0xE9 becomes 0xDC00 + 0xE9 = 0xDCE9.
  EXPECT_STREQ(OsError(EBUSY, {"a", "it's\n\xE9"}).what(),
               R"([Errno 16] Device or resource busy: 'a' -> "it's\n\udce9")");
}

TEST(Path, TakesTheExtensionFromTheNameAlone) {
  // Leading dots belong to the name, so "..zip" has no extension, and a dot in a folder's name
  // does not count.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/a/Film.MKV", "mkv"}, {"b.tar.gz", "gz"}, {"/my.folder/readme", ""},
      {"/a/.profile", ""},    {"..zip", ""},      {".hidden.txt", "txt"}};
  for (const auto& [path, extension] : cases) EXPECT_EQ(extensionOf(path), extension) << path;
  EXPECT_EQ(folderOf("/a.jpg"), "/");
  EXPECT_EQ(folderOf("/a//b"), "/a");
}

TEST(Mounts, MatchWholeComponentsAndUndoEscapes) {
  // The line "odd" has no mount point and must not upset the rest; \040 is an octal escape for a
  // space.
  const auto points =
      parseMountPoints("root / ext4\nodd\nsda /media/hdd ext4\nx /media/my\\040nas cifs\n");
  EXPECT_TRUE(liesOnMount("/media/hdd", points));
  EXPECT_TRUE(liesOnMount("/media/hdd/movie/", points));
  EXPECT_TRUE(liesOnMount("/media/my nas/", points));
  EXPECT_FALSE(liesOnMount("/media/hdd2/", points));
  // The root is in the list too, yet must not count, or every absolute path would lie on a mount.
  EXPECT_FALSE(liesOnMount("/media/usb/", points));
}

TEST(Geometry, CentresAPictureUnlessItFillsTheWidth) {
  // Half pixels round up: (1920 - 1281) / 2 = 319.5 gives 320. A picture taller than the screen
  // starts at 0 instead of -60, and one of full width stays at the top, though 800 lines would
  // leave room.
  const std::vector<std::pair<Size, Point>> cases{{{1281, 721}, {320, 180}},
                                                  {{1919, 1079}, {1, 1}},
                                                  {{1000, 1200}, {460, 0}},
                                                  {{1920, 800}, {0, 0}}};
  for (const auto& [size, place] : cases) EXPECT_EQ(centredOnScreen(size), place) << size.width;
}

TEST(Process, TakesAQuotedWordAsItIs) {
  const std::string word = "a'; exit 3; '$(x) `y` \\ \"\n\xE9*";
  EXPECT_EQ(runShell("printf %s " + shellWord(word)).output, word);
}

// The shell is dash, as on a receiver and in the box: it knows no $'...'.
TEST(Process, GivesBackTheBytesOfAWordThatIsNotUtf8) {
  // The trailing line breaks matter: a shell's $(...) strips them, so quoting built on it alone
  // would lose them.
  for (const std::string word :
       {"-n \xE9\\t%s\n", "a'\xFF\"$(x)`y`\n\n", "\xC3\xA9\xE9 \x01\x7F"}) {
    const std::string quoted = shellWord(word);
    EXPECT_EQ(validText(quoted), quoted);
    EXPECT_EQ(runShell("printf %s " + quoted).output, word) << quoted;
  }
}

TEST(Process, DrainsBothPipesAndTellsEveryFailure) {
  // Both amounts exceed the usual 64 KiB of a Linux pipe. Reading one pipe to its end before the
  // other would leave the child blocked on the full one.
  const auto flood = runShell("head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero");
  EXPECT_TRUE(flood.succeeded);
  EXPECT_EQ(flood.errors.size(), 300000U);
  EXPECT_EQ(flood.output.size(), 200000U);
  EXPECT_FALSE(runShell("kill -9 $$").succeeded);
  EXPECT_THROW(runProgram({"no-such-program"}), OsError);
  EXPECT_THROW(runProgram({}), std::invalid_argument);
  // The length 12 keeps the NUL and what follows; as a plain C string this would shrink to "true"
  // and succeed.
  EXPECT_THROW(runShell(std::string("true\0; false", 12)), std::invalid_argument);
}

TEST(Process, HandsOnAllItsOutputBeyondWhatItKeeps) {
  std::string handed;
  // The limit of 10 bytes holds just "1\n" to "5\n", while the callback still receives the whole
  // output.
  const auto result =
      runShell("seq 100000; echo unread >&2", 10, [&](std::string_view piece) { handed += piece; });
  EXPECT_EQ(result.output, "1\n2\n3\n4\n5\n");
  EXPECT_EQ(result.errors, "unread\n");
  EXPECT_EQ(handed, runShell("seq 100000").output);
  // Else this one would never end.
  const auto refuse = [](std::string_view) { throw OsError(ENOSPC); };
  EXPECT_THROW(runShell("yes", 0, refuse), OsError);
}

}  // namespace
}  // namespace zek::sys
