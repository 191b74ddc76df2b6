#include "plugin/title_globals.h"

#include <array>

#include "system/errors.h"

namespace zek::movies {
namespace {

struct Field {
  decltype(&Title::name) member;
  const char* global;
  const char* getter;    // of `Movie`
  const char* fallback;  // for a getter that fails; none if there is no title without it
};

constexpr auto kFields = std::to_array<Field>({
    {&Title::name, "mTitle", "title", nullptr},
    {&Title::cover, "mCover", "poster", nullptr},
    {&Title::plot, "mPlot", "plot", kNotAvailable},
    {&Title::director, "mDirector", "director", kNotAvailable},
    {&Title::writer, "mWriter", "writer", kNotAvailable},
    {&Title::rating, "mRating", "rating", kNotAvailable},
    {&Title::votes, "mVotes", "glasova", kNotAvailable},
    {&Title::genre, "mGenre", "genre", kNotAvailable},
    {&Title::country, "mCountry", "country", kNotAvailable},
    {&Title::runtime, "mRuntime", "runtime", kNotAvailable},
    {&Title::year, "mYear", "year", ""},
    {&Title::studio, "mStudio", "studio", kNotAvailable},
    {&Title::released, "mReleased", "released", kNotAvailable},
    {&Title::rated, "mRated", "rated", kNotAvailable},
    {&Title::metascore, "mMetascore", "metascore", kNotAvailable},
    {&Title::actors, "mActors", "actors", ""},
    {&Title::type, "mType", "type", ""},
});

bool fetchIntoGlobals(const std::string& id) {
  py::setGlobal("zizaID", id);
  py::Object movie;
  const auto response = sys::resultOr<py::Object>(false, [&] {
    movie = py::global("Movie")("id"_a = id);
    return movie.call("response");
  });
  py::setGlobal("odgovor", response);  // "answer"
  if (response.str() != "True") return false;

  for (const Field& field : kFields) {
    if (sys::attempt([&] { py::setGlobal(field.global, movie.call(field.getter).str()); }))
      continue;
    if (field.fallback == nullptr) return false;
    py::setGlobal(field.global, field.fallback);
  }
  return true;
}

}  // namespace

bool openTitle(const host::Session& session, const std::string& id) {
  if (!fetchIntoGlobals(id)) return false;
  const Title t = titleFromGlobals();
  session.open("ZIDurirMoiveInfo", t.name, t.cover, t.plot, t.director, t.writer, t.rating, t.votes,
               t.genre, t.country, t.runtime, t.year, t.studio, t.released, t.rated, t.metascore,
               t.actors, t.id, t.type);
  return true;
}

Title titleFromGlobals() {
  Title title;
  title.id = py::global("zizaID").str();
  for (const Field& field : kFields) title.*field.member = py::global(field.global).str();
  return title;
}

}  // namespace zek::movies
