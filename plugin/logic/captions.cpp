#include "plugin/logic/captions.h"

namespace zek::movies {
namespace {

std::string birthText(const Person& person, const Translate& tr) {
  const std::string born = captioned(tr("Born"), person.birthday);
  const bool alive = person.deathday == kNotAvailable || person.deathday == "None";
  if (alive) return born + "\n" + captioned(tr("Place of birth"), person.birthplace);
  return born + " " + kBlue + tr("in") + " " + kWhite + person.birthplace + "\n" +
         captioned(tr("Died"), person.deathday);
}

}  // namespace

std::string captioned(const std::string& caption, const std::string& value) {
  return kBlue + caption + ": " + kWhite + value;
}

LabelTexts titleLabels(const Title& title, const Translate& tr) {
  const std::string rating = title.rating + " (" + title.votes + " " + tr("votes") + ")";
  return {
      {"mTitle", kBlue + title.name + kWhite + " (" + title.year + ")"},
      {"mPlot", title.plot},
      {"mDirector", captioned(tr("Director"), title.director)},
      {"mWriter", captioned(tr("Writer"), title.writer)},
      {"mRating", captioned(tr("Rating"), rating)},
      {"mGenre", captioned(tr("Genre"), title.genre)},
      {"mCountry", captioned(tr("Country"), title.country)},
      {"mRuntime", captioned(tr("Runtime"), title.runtime)},
      {"mStudio", captioned(tr("Studio"), title.studio)},
      {"mReleased", captioned(tr("Released"), title.released)},
      {"mRated", captioned(tr("Rated"), title.rated)},
      {"mMetascore", captioned(tr("Metascore"), title.metascore)},
      {"mActors", title.actors},
  };
}

LabelTexts personLabels(const Person& person, const std::string& siteHost, const Translate& tr) {
  return {
      {"aName", person.name},
      {"aBirth", birthText(person, tr)},
      {"aBio", kBlue + tr("Biography") + ": \n" + kWhite + person.biography},
      {"aOther", captioned(tr("ZIZa ID"), "http://" + siteHost + "/name/" + person.siteId) + "\n" +
                     captioned(tr("Homepage"), person.homepage)},
  };
}

}  // namespace zek::movies
