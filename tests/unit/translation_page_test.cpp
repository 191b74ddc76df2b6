#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "gt/page.h"

namespace zek::translation {
namespace {

TEST(Page, YieldsTheFirstAnswerUntrimmed) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"<p class=\"t0 x\">no<p class=\"result-container\"> a\nb <p class=\"t0\">c<", " a\nb "},
      {R"(class="class="t0"></p>)", ""},
      {R"(<p CLASS="t0">a<p class='t0'>b<)", std::nullopt},
      {R"(<p class="t0">never closed)", std::nullopt},
  };
  for (const auto& [page, answer] : cases) EXPECT_EQ(answerIn(page), answer) << page;
}

TEST(Page, HasTheEncodingThatItDeclaresIfTheWebKnowsIt) {
  const std::string koi8 = R"(<meta charset="KOI8-R"/>)";
  const std::vector<std::tuple<std::string, std::string, std::string>> cases{
      {"text/html; Charset=Windows-1250; x=y", koi8, "cp1250"},
      {"text/html", koi8, "koi8-r"},
      {"text/html; charset=", "", "utf-8"},
      {"text/html; charset=\tISO_8859-2:1987 ", "", "iso8859-2"},
      {"text/html; charset=latin1", "", "cp1252"},  // as browsers read it
      {"text/html; charset=iso-2022-kr", koi8, std::string(kRefused)},
      {"text/html; charset=punycode", "", "utf-8"},
      {"text/html; charset=punycode", koi8, "koi8-r"},
      {"text/html; charset=utf-7", R"(<meta charset="base64">)", "utf-8"},
  };
  for (const auto& [type, page, codec] : cases) EXPECT_EQ(charsetOf(type, page), codec) << type;
}

TEST(Page, KeepsTheBytesOfTheUserDefinedEncodingApart) {
  EXPECT_EQ(userDefinedText("a\x80\xFF", 7), "a\uF780\uF7FF");
  EXPECT_EQ(userDefinedText("a\x80\xFF", 6), std::nullopt);
}

}  // namespace
}  // namespace zek::translation
