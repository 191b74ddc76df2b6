// One picture on the whole screen.
#include <string>

#include "host/host.h"
#include "host/screen.h"
#include "host/widgets.h"
#include "plugin/definitions.h"
#include "plugin/files.h"
#include "python/class.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/file.h"

namespace zek::movies {
namespace {

class ZIDurirMainBackdrop : public host::Screen {
 public:
  using Screen::Screen;

  void init(const host::Session& opener, const py::Object& path) {
    initScreen(opener, "ZIDurirMainBackdrop");
    slika = path.str();
    mBackdrop = host::Pixmap::make();
    myActionMap = keyMap({"SetupActions", "ColorActions", "MenuActions"},
                         {{"ok", "close"}, {"cancel", "close"}, {"blue", "close"}});
    onLayoutFinish("LayoutFinished");
  }

  // The path may be anyone's, and the host waits on its loop for a FIFO to be written: what is no
  // regular file is left unshown, as a missing one is.
  void LayoutFinished() {
    const std::string path = *slika;
    if (!host::fileExists(path) ||
        !sys::attempt([&] { py::unlocked([&] { sys::refuseIrregular(path); }); })) {
      return;
    }
    const auto picture = host::Picture::load(path, host::Picture::Cache::bypass);
    sys::attempt([&] { mBackdrop->fitTo(path); });
    mBackdrop->setPicture(picture);
  }

 private:
  host::Attribute<std::string> slika{this, "slika"};  // "picture": its path
  host::Item<host::Pixmap> mBackdrop{this, "mBackdrop"};
  host::Item<host::ActionMap> myActionMap{this, "myActionMap"};
};

}  // namespace

void defineZIDurirMainBackdrop() {
  py::Class<ZIDurirMainBackdrop>("ZIDurirMainBackdrop", py::global("Screen"),
                                 skinOf("ZIDurirMainBackdrop"))
      .def("__init__", &ZIDurirMainBackdrop::init, "session", "slika")
      .def("LayoutFinished", &ZIDurirMainBackdrop::LayoutFinished)
      .define();
}

}  // namespace zek::movies
