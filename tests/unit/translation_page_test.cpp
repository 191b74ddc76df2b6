#include <gtest/gtest.h>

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

TEST(Page, HasTheCharacterSetThatItDeclares) {
  const char* page = R"(<meta charset="KOI8-R"/>)";
  EXPECT_EQ(charsetOf("text/html; Charset=Windows-1250; x=y", page), "windows-1250");
  EXPECT_EQ(charsetOf("text/html", page), "koi8-r");
  EXPECT_EQ(charsetOf("text/html; charset=", ""), "utf-8");
}

}  // namespace
}  // namespace zek::translation
