// The invisible screen that turns a programme's name into a title search.
#include "plugin/definitions.h"
#include "plugin/movie_screen.h"
#include "python/class.h"

namespace zek::movies {
namespace {

class ZIDurirAutoStart : public MovieScreen {
 public:
  using MovieScreen::MovieScreen;

  // `naslov` is the title. Without one the last search runs again.
  void init(const host::Session& opener, const std::string& naslov) {
    initScreen(opener);
    if (!naslov.empty()) setSearchText(cleanedTitle(naslov));
    makeNoticeDialog();
    onLayoutFinish("LayoutFinished");
    timer = timerCalling("DajText1");
  }

  void LayoutFinished() {
    defer(*timer, 1s, tr("Searching for ZIZa title"), searchText() + " ... " + tr("Wait..."));
  }

  // "Get the text"
  void DajText1() {
    session->open("ZIDurirConfirmMovie");
    close();
  }
};

}  // namespace

void defineZIDurirAutoStart() {
  py::Class<ZIDurirAutoStart>("ZIDurirAutoStart", py::global("Screen"))
      .def("__init__", &ZIDurirAutoStart::init, "session", "naslov"_a = "")
      .def("LayoutFinished", &ZIDurirAutoStart::LayoutFinished)
      .def("DajText1", &ZIDurirAutoStart::DajText1)
      .define();
}

}  // namespace zek::movies
