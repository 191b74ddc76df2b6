// The coloured texts of the details and person screens.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/logic/title.h"

namespace zek::movies {

// The host's in-text colour escapes.
constexpr const char* kBlue = R"(\c000F5FA5)";
constexpr const char* kWhite = R"(\c00??????)";

using Translate = std::function<std::string(std::string_view)>;

// Pairs of a widget's key and its text.
using LabelTexts = std::vector<std::pair<const char*, std::string>>;

// "Caption: value", the caption in blue.
std::string captioned(const std::string& caption, const std::string& value);

LabelTexts titleLabels(const Title& title, const Translate& tr);

// A person, with each value as the user sees it.
struct Person {
  std::string name = kNotAvailable;
  std::string birthday = kNotAvailable;
  std::string deathday = kNotAvailable;
  std::string birthplace = kNotAvailable;
  std::string biography = kNotAvailable;
  std::string siteId = kNotAvailable;
  std::string homepage = kNotAvailable;
};

LabelTexts personLabels(const Person& person, const std::string& siteHost, const Translate& tr);

}  // namespace zek::movies
