/*
 * Checks the text handling behind the movie search by worked examples: cleaning titles, finding
 * the API key, turning a search answer into numbered hits, reading JSON and editing the list of
 * favourites. The tests share no state and can run in any order. Small helpers splice fragments of
 * JSON into a whole answer, which goes through the same parser that the JSON tests check on its
 * own. The favourites are text throughout: they are parsed into entries, and each change gives a
 * new text.
 */
#include <gtest/gtest.h>

#include "plugin/logic/favourites.h"
#include "plugin/logic/json.h"
#include "plugin/logic/key_file.h"
#include "plugin/logic/title.h"
#include "plugin/logic/title_search.h"

namespace zek::movies {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(Title, IsCleanedForTheSearch) {
  // The outer blanks go before the cut at " - ", so " - Title" has no separator left to cut at. A
  // cut at a bracket keeps the blank before it, and a hyphen without blanks cuts nothing.
  const Pairs cases{{"  Dr. Who - The Movie, part 1 ", "Dr Who"},
                    {"Some Title (2020)", "Some Title "},
                    {"A.B.C. Murders", "ABC Murders"},
                    {"Title-Subtitle", "Title-Subtitle"},
                    {" - Title", "- Title"},
                    {"\u2003Rock, Paper", "Rock"},
                    {"(2020) Title", ""}};
  for (const auto& [name, text] : cases) EXPECT_EQ(cleanedTitle(name), text);
}

TEST(KeyFile, GivesTheLastKey) {
  // Both names count and the later line wins; its value ends at the second equals sign and is
  // trimmed. A line without an equals sign, in capitals or with a leading blank gives no key.
  const Pairs cases{
      {"tmdb=a\ntmdb_v3= b =c\nother=d\n", "b"}, {"tmdb\nTMDB=a\n tmdb=b\n", ""}, {"", ""}};
  for (const auto& [file, key] : cases) EXPECT_EQ(apiKeyIn(file), key);
}

// With the years as the unit shows them. The screen shows them as the interpreter does.
std::optional<std::vector<Hit>> parseHits(const std::string& answer) {
  // There are three outcomes to tell apart: nullopt without any edges, an empty list when no edge
  // gives a hit, and an exception for a wrong shape.
  return hitsIn(parseJson(answer), textOf);
}

// The edges are pasted in as they are, so the caller sets the commas, and an empty string makes an
// empty array.
std::string answerWith(const std::string& edges) {
  return R"({"data": {"mainSearch": {"edges": [)" + edges + "]}}}";
}

std::string edgeWith(const std::string& entity) {
  return R"({"node": {"entity": )" + entity + "}}";
}

TEST(Hits, KeepTheirNumbersAndFillWhatIsMissing) {
  // The second and third edges give no hit but still use up their numbers, so the next hit is 4.
  // An id that is no string becomes empty.
  const auto hits = parseHits(answerWith(
      edgeWith(R"({"id": "tt1", "titleText": {"text": "Alpha"}, "releaseYear": {"year": 1999}})") +
      "," + edgeWith("null") + ",{}," + edgeWith(R"({"titleText": {}, "releaseYear": null})") +
      "," + edgeWith(R"({"id": 5, "releaseYear": {"year": null}})")));
  // A null releaseYear leaves the brackets out, while a null year inside one shows as None.
  EXPECT_EQ(hits, (std::vector<Hit>{{"1.    Alpha (1999)", "tt1"},
                                    {"4.    Unknown", ""},
                                    {"5.    Unknown (None)", ""}}));
  // An empty text, 0 and false in place of the entity are passed over as null is, and an empty
  // releaseYear counts as missing.
  EXPECT_EQ(parseHits(answerWith(edgeWith(R"("")") + "," + edgeWith("0") + "," + edgeWith("false") +
                                 "," + edgeWith(R"({"releaseYear": "", "id": "tt2"})"))),
            (std::vector<Hit>{{"4.    Unknown", "tt2"}}));
  EXPECT_EQ(parseHits(answerWith("{}")), std::vector<Hit>());
  EXPECT_EQ(parseHits(answerWith("")), std::nullopt);
  EXPECT_EQ(parseHits("{}"), std::nullopt);
}

TEST(Hits, OfTheWrongShapeFail) {
  // Missing is not the same as null here: an edge may lack its node or titleText, but a null in
  // either place fails. A text fails where an object belongs unless it is empty.
  for (const std::string& answer :
       {std::string("[]"), std::string(R"({"data": null})"), answerWith(R"({"node": null})"),
        answerWith(edgeWith(R"({"titleText": {"text": null}})")),
        answerWith(edgeWith(R"({"titleText": null})")),
        answerWith(edgeWith(R"({"releaseYear": {"x": 1}})")), answerWith(edgeWith(R"("x")")),
        answerWith(edgeWith(R"({"releaseYear": "1999"})"))}) {
    EXPECT_ANY_THROW(parseHits(answer)) << answer;
  }
}

std::vector<std::string> textsOf(const FieldTexts& read) {
  std::vector<std::string> texts;
  texts.reserve(read.texts.size());
  for (std::size_t i = 0; i < read.texts.size(); ++i) texts.emplace_back(read.texts[i]);
  return texts;
}

std::string castTitled(const std::string& first, const std::string& second) {
  return R"({"cast": [{"title": )" + first + R"(}, {"title": )" + second + "}]}";
}

// Each number shows as the interpreter shows its value: a whole one with all its digits, however
// long, and a fraction or an exponent as a float. Read whole or field by field, alone or inside a
// container, it shows the same.
TEST(Json, NumbersShowAsTheirValues) {
  // The whole numbers lie on both sides of the limits of signed and unsigned 64-bit integers,
  // where a parser would turn to floats and lose digits. "-0" is a whole number and loses its
  // sign; "-0.0" is a float and keeps it.
  const Pairs numbers{{"9223372036854775807", "9223372036854775807"},
                      {"9223372036854775808", "9223372036854775808"},
                      {"-9223372036854775808", "-9223372036854775808"},
                      {"-9223372036854775809", "-9223372036854775809"},
                      {"18446744073709551615", "18446744073709551615"},
                      {"18446744073709551616", "18446744073709551616"},
                      {"-18446744073709551616", "-18446744073709551616"},
                      {"123456789012345678901234567890", "123456789012345678901234567890"},
                      {"-0", "0"},
                      {"18446744073709551616.0", "1.8446744073709552e+19"},
                      {"-9223372036854775809e0", "-9.223372036854776e+18"},
                      {"1.8446744073709551616E19", "1.8446744073709552e+19"},
                      {"1.50", "1.5"},
                      {"-0.0", "-0.0"},
                      {"1e5", "100000.0"},
                      {"1e-400", "0.0"}};
  for (const auto& [number, shown] : numbers) {
    const std::string inside = R"({"a":[)" + shown + "]}";
    const std::string answer = castTitled(number, R"({"a": [)" + number + "]}");
    const Json tree = parseJson(answer);
    EXPECT_EQ(textOf(tree["cast"][0]["title"]), shown) << number;
    EXPECT_EQ(textOf(tree["cast"][1]["title"]), inside) << number;
    EXPECT_EQ(textsOf(fieldOfEach(answer, "cast", "title")), (std::vector{shown, inside}))
        << number;
  }
  const std::string year = R"({"releaseYear": {"year": 123456789012345678901234567890}})";
  EXPECT_EQ(parseHits(answerWith(edgeWith(year))),
            (std::vector<Hit>{{"1.    Unknown (123456789012345678901234567890)", ""}}));
}

TEST(Json, FieldsOfEachElementAreTakenWhileParsing) {
  using Texts = std::vector<std::string>;
  struct Case {
    std::string answer;
    Texts texts;
    bool complete;
  };
  // Only a title directly in an element of the outer cast counts, not one in crew or deeper down.
  // The first element without one ends the reading: "A" is kept, "C" is not reached, and complete
  // is false. A repeated cast starts afresh.
  const std::vector<Case> cases{
      {R"({"id": 1, "crew": [{"title": "no"}], "cast": [{"title": "A", "x": {"title": "no"}},
          {"y": [{"title": "no"}], "title": 7}, {"title": null}, {"title": 123456789012345678901},
          {"title": {"b": [1, true, "q\""], "a": {}}}, {"title": "first", "title": "last"}]})",
       {"A", "7", "None", "123456789012345678901", R"({"b":[1,true,"q\""],"a":{}})", "last"},
       true},
      {R"({"cast": []})", {}, true},
      {R"({"cast": [{"title": "A"}, {"other": "B"}, {"title": "C"}]})", {"A"}, false},
      {R"({"cast": [{"title": "A"}, ["title"], {"title": "C"}]})", {"A"}, false},
      {R"({"cast": [{"title": "A"}, "title", {"title": "C"}]})", {"A"}, false},
      {R"({"cast": [{"title": "old"}], "cast": [{"title": "new"}]})", {"new"}, true},
  };
  for (const auto& [answer, texts, complete] : cases) {
    const FieldTexts read = fieldOfEach(answer, "cast", "title");
    EXPECT_EQ(textsOf(read), texts) << answer;
    EXPECT_EQ(read.complete, complete) << answer;
  }
  // These throw instead of giving an incomplete result: no cast array at the top, a later cast
  // that is no array, a text that breaks off, and nesting 200 deep.
  for (const std::string& answer : std::vector<std::string>{
           R"({"crew": []})", R"({"cast": {}})", R"([{"cast": []}])", R"({"cast": [], "cast": 1})",
           R"({"cast": [{"title": "A"}])", std::string(200, '[') + std::string(200, ']')}) {
    EXPECT_ANY_THROW(fieldOfEach(answer, "cast", "title")) << answer;
  }
}

// A repeated name keeps its first place and takes the last value, in a long object too.
TEST(Json, KeepsTheAnswersOrderOfMembers) {
  std::string members;
  // The names run downwards from 40, so sorting them would show. The second "40" adds no member:
  // 40 names and "0" make 41.
  for (int i = 40; i > 0; --i)
    members += "\"" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  const Json longOne = parseJson("{" + members + R"("40": "last", "0": 0})");
  EXPECT_EQ(longOne.size(), 41);
  EXPECT_EQ(longOne.begin().key(), "40");
  EXPECT_EQ(longOne.at("40"), "last");
  EXPECT_EQ(parseJson(R"({"b": 1, "a": {"y": 2, "x": 3}, "b": 4})").dump(),
            R"({"b":4,"a":{"y":2,"x":3}})");
}

TEST(Json, CountsOnlyTheBracketsOutsideTexts) {
  const std::string brackets(1000, '[');
  // The escaped quote does not end the text, so the 1000 brackets after it are content and not
  // nesting.
  EXPECT_EQ(textOf(parseJson(R"("\")" + brackets + '"')), '"' + brackets);
  EXPECT_ANY_THROW(parseJson(brackets + std::string(1000, ']')));
}

TEST(Favourites, SplitAtTheLastEqualsSign) {
  // The title keeps its blanks and the id loses them. A line without an equals sign becomes an
  // entry with no id, whose text keeps the line end, so an empty line is "\n".
  EXPECT_EQ(parseFavourites(" X=Y (2001) = tt1 \r\n\nB (2002)=tt2"),
            (std::vector<Favourite>{{" X=Y (2001) ", "tt1"}, {"\n", ""}, {"B (2002)", "tt2"}}));
  // The id must match whole: "tt123" is found neither in the title nor as the start of "tt1234".
  EXPECT_FALSE(hasFavourite("tt123 (2001)=tt1234\n", "tt123"));
  EXPECT_TRUE(hasFavourite("A (2001)= tt123 \n", "tt123"));
}

TEST(Favourites, EndLinesAtAnyLineEnd) {
  EXPECT_EQ(parseFavourites("A=tt1\rB=tt2\nC\r\nD"),
            (std::vector<Favourite>{{"A", "tt1"}, {"B", "tt2"}, {"C\n", ""}, {"D", ""}}));
  const std::string mixed = "A=tt1\rB=tt2\r\nC=tt3";
  // What remains is written anew with "\n" after each entry, whatever ended the lines before, and
  // the last line gains one too.
  EXPECT_EQ(withoutFavourite(mixed, {"A", "tt1"}, 0), "B=tt2\nC=tt3\n");
  EXPECT_EQ(withoutFavourite(mixed, {"B", "tt2"}, 0), "A=tt1\nC=tt3\n");
  EXPECT_EQ(withoutFavourite("A=tt1\rB=tt2\n\n", {"B", "tt2"}, 0), "A=tt1\n\n");
  EXPECT_EQ(withFavourite("A=tt1\r\n\r", {"B", "tt2"}), "A=tt1\n\nB=tt2\n");
}

TEST(Favourites, ChangeByOneLine) {
  // A line end inside a title would split the entry in two, so it becomes one blank. The
  // unfinished last line is ended first, or the new entry would run on from it.
  EXPECT_EQ(withFavourite("A=tt1", {"B\r\nC ()", "tt2"}), "A=tt1\nB C ()=tt2\n");
  const std::string twice = "A=tt1\nodd \xE9\nA= tt1\nB=tt2";
  // The number picks among equal entries, counted from 0. Both lines of A are equal, since the
  // blank before the second id is trimmed. The byte that is not valid UTF-8 passes through
  // unchanged.
  EXPECT_EQ(withoutFavourite(twice, {"A", "tt1"}, 0), "odd \xE9\nA=tt1\nB=tt2\n");
  EXPECT_EQ(withoutFavourite(twice, {"A", "tt1"}, 1), "A=tt1\nodd \xE9\nB=tt2\n");
  EXPECT_EQ(withoutFavourite("B=tt2\n", {"A", "tt1"}, 0), "B=tt2\n");
  EXPECT_EQ(withoutFavourite(" X=Y (2001) =\t tt1 \nB=tt2", {"B", "tt2"}, 0), " X=Y (2001) =tt1\n");
}

// Read piece by piece, at every cut, the file gives what it gives in one piece: a "\r" at the end
// of a piece waits for a "\n" that may follow.
TEST(Favourites, ReadInPiecesAsInOne) {
  const std::string content = "A=tt1\r\nB\rC=tt3\n\r\nD=tt4\r";
  const std::vector<Favourite> whole = parseFavourites(content);
  for (std::size_t cut = 0; cut <= content.size(); ++cut) {
    std::vector<Favourite> pieces;
    const auto keep = [&](const Favourite& entry) { pieces.push_back(entry); };
    std::string pending = content.substr(0, cut);
    // The visit returns how much it has used up, and the rest waits to be joined with the next
    // piece. Cut after 6 characters, "A=tt1\r" must wait, or the "\n" that follows would count as
    // an empty line.
    pending.erase(0, visitFavourites(pending, /*last=*/false, keep));
    pending += content.substr(cut);
    visitFavourites(pending, /*last=*/true, keep);
    EXPECT_EQ(pieces, whole) << cut;
  }
  // Guards against both readings being wrong alike: A, B, C, the empty line and D make five.
  EXPECT_EQ(whole.size(), 5U);
}

TEST(Favourites, KeepTheIdsAndOnlyTheTextsThatTheRowsChange) {
  FavouriteIds ids;
  ids.add({"A", "tt1"}, /*shownAsIs=*/true);
  ids.add({"odd \xE9", "tt2"}, /*shownAsIs=*/false);
  ids.add({"C\n", ""}, /*shownAsIs=*/true);
  EXPECT_EQ(ids.at(0, "A"), (Favourite{"A", "tt1"}));
  // The row shows the replacement character for the bad byte, so the title cannot be won back from
  // it and the kept text is given instead.
  EXPECT_EQ(ids.at(1, "odd \xEF\xBF\xBD"), (Favourite{"odd \xE9", "tt2"}));
  EXPECT_EQ(ids.at(2, "C\n"), (Favourite{"C\n", ""}));
  ids.erase(0);
  EXPECT_EQ(ids.size(), 2U);
  // After the erasure the later entries move down by one, with their texts and flags. The kept
  // text is used whatever the row shows, even nothing.
  EXPECT_EQ(ids.at(0, ""), (Favourite{"odd \xE9", "tt2"}));
  EXPECT_EQ(ids.id(1), "");
  EXPECT_TRUE(ids.isShownAsIs(1));
}

}  // namespace
}  // namespace zek::movies
