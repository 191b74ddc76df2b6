// The screen that shows a picture and steps through the others in its folder.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "host/message_dialog.h"
#include "main/package.h"
#include "main/plain_names.h"
#include "main/screens.h"
#include "main/viewers/picture_decoder.h"
#include "python/class.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/path.h"
#include "system/picture_header.h"
#include "system/text.h"

namespace zek::files {
namespace {

using host::Attribute;
using host::Item;
using host::Picture;

bool endsWithAny(const std::string& name, std::initializer_list<const char*> endings) {
  const std::string lower = sys::lowerCase(name);
  return std::ranges::any_of(endings, [&](const char* ending) { return lower.ends_with(ending); });
}

std::vector<std::string> getAllimages(const std::string& path) {
  const std::string folder = path.ends_with('/') ? path : path + "/";
  std::vector<std::string> pictures;
  sys::attempt([&] {
    for (const std::string& name : py::unlocked([&] { return sys::listFolder(folder); })) {
      if (endsWithAny(name, {".jpg", ".png", "jpeg", "bmp", "gif"}))
        pictures.push_back(folder + name);
    }
  });
  return pictures;
}

Picture ownPicture(const char* path) {
  return Picture::load(pluginFile(path), Picture::Cache::bypass);
}

// The host's loader goes by the name's last letters alone, and refuses any other.
bool loaderTakesName(const std::string& path) {
  return path.ends_with(".png") || path.ends_with(".jpg");
}

// A picture with more pixels than the host could hold at its own size is decoded for the widget,
// as when pictures are stretched.
// A file that cannot be read is left to the loading, which tells.
bool isTooLargeForOwnSize(const std::string& path) {
  const auto header = sys::resultOr<std::optional<sys::PictureHeader>>(
      std::nullopt, [&] { return py::unlocked([&] { return sys::inspectPicture(path); }); });
  return header && std::int64_t{header->size.width} * header->size.height > sys::kMostPixels;
}

// The work of the screen's one decoder. The host runs one decode at a time, and a second start
// would cancel the first without a call back for either: so while one runs, only the latest
// picture asked for waits, and starts as it ends.
struct Decodes {
  struct Request {
    std::string path;
    sys::Size size;
    bool atOwnSize = false;
  };

  bool running = false;
  std::optional<Request> wanted;  // what the running decode is for, while it is still wanted
  std::optional<Request> next;
};

class ZEKPreviewImageFile : public host::Screen {
 public:
  using Screen::Screen;

  void init(const host::Session& opener, const std::string& filename) {
    initScreen(opener, "ZEKPreviewImageFile");
    file_name = filename;
    mBackdrop = host::Pixmap::make();
    pic_left = host::Pixmap::make();
    pic_right = host::Pixmap::make();
    makeLabels({"name", "count"});
    actions = keyMap(
        {"OkCancelActions", "EPGSelectActions", "WizardActions", "ColorActions", "NumberActions",
         "MenuActions", "MoviePlayerActions", "SetupActions"},
        {{"ok", "Nista"}, {"back", "exitPreview"}, {"left", "KeyLeft"}, {"right", "KeyRight"}});
    cacheDialog = opener.makeDialog<host::MessageDialog>("ZEKMessage");
    onLayoutFinish("layoutFinished");
    picload = PictureDecoder::calling(method("showPic"));
    decodes = py::Boxed<Decodes>::make();
  }

  void layoutFinished() {
    stretches = sys::resultOr(false, [] { return setting("stretchImages").value().isTrue(); });
    index = 0;
    const std::string path = *file_name;
    if (!host::fileExists(path)) return;

    const auto found = getAllimages(sys::folderOf(path));
    pictures = found;
    const auto opened = std::ranges::find(found, sys::baseName(path), sys::baseName);
    if (opened != found.end()) index = static_cast<int>(opened - found.begin());
    show(path);
    if (found.size() > 1) {
      pic_left->setPicture(ownPicture("/skin/images/left_arrow.png"));
      pic_right->setPicture(ownPicture("/skin/images/right_arrow.png"));
    }
  }

  void doProcessImage(const std::string& filename, bool stretch) {
    Decodes& work = decodes->value();
    work.wanted.reset();  // whatever comes now is the picture to show
    work.next.reset();
    // The host's decoder and loader open the file on the event loop, where a FIFO would block
    // the receiver until something writes to it.
    py::unlocked([&] { sys::refuseIrregular(filename); });
    const std::string path = reachableByHost(filename, link);
    if (stretch || endsWithAny(filename, {".gif", ".bmp"})) {
      return decode({path, mBackdrop->instance().size()});
    }
    if (isTooLargeForOwnSize(filename)) return decode({path, mBackdrop->instance().size()});
    const sys::Size size = mBackdrop->fitTo(filename);
    if (!loaderTakesName(path)) return decode({path, size, true});
    const auto load = [&] {
      mBackdrop->setPicture(Picture::require(path, Picture::Cache::bypass));
    };
    if (!sys::attempt(load)) showBlank();
  }

  // The decoder's call back. It may still come after the screen closed, and then does nothing.
  void showPic(const py::Object& /*picInfo*/) {
    if (!picload.exists() || !decodes.exists()) return;
    Decodes& work = decodes->value();
    work.running = false;
    const auto picture = picload->result();
    if (work.next) {
      const Decodes::Request next = *work.next;
      work.next.reset();
      return decode(next);
    }
    const auto shown = std::exchange(work.wanted, std::nullopt);
    if (!shown) return;
    if (!picture) return showBlank();
    mBackdrop->setPicture(*picture);
    if (!shown->atOwnSize) mBackdrop->show();  // a picture at its own size is shown as loaded
  }

  void KeyLeft() { step(-1); }
  void KeyRight() { step(+1); }

  void exitPreview() {
    if (cacheDialog->dismiss()) return;
    if (picload.exists()) picload.erase();  // the host ends a decode whose decoder nobody holds
    if (link.exists()) link.erase();
    close();
  }

 private:
  void showBlank() const { mBackdrop->setPicture(ownPicture("/skin/images/blank.png")); }

  // Starts a decode, or keeps it for when the running one ends. One that the host refuses shows
  // that it cannot be shown, rather than the last picture under its name.
  void decode(const Decodes::Request& request) const {
    Decodes& work = decodes->value();
    if (work.running) {
      work.next = request;
      return;
    }
    work.running = picload->start(request.path, request.size);
    if (work.running) {
      work.wanted = request;
    } else {
      showBlank();
    }
  }

  void step(int direction) {
    const int size = pictures.exists() ? static_cast<int>(pictures->size()) : 0;
    if (size == 0) return;
    index = (*index + direction + size) % size;
    show(pictures->item(index).str());
  }

  void show(const std::string& path) {
    if (const auto failure = sys::failureOf([&] { doProcessImage(path, *stretches); })) {
      sys::attempt([&] { showBlank(); });  // not the last picture under this one's name
      cacheDialog->show(host::MessageDialog::kUntilStopped, "Error", *failure,
                        "ikona"_a = host::icon::kError, "red"_a = false, "YesNo"_a = false);
    }
    name->setText(sys::baseName(path));
    count->setText(std::to_string(*index + 1) + " " + host::tr("of") + " " +
                   std::to_string(pictures->size()));
  }

  Attribute<std::string> file_name{this, "file_name"};
  Attribute<py::Object> pictures{this, "list"};
  Attribute<int> index{this, "index"};
  Attribute<bool> stretches{this, "_STRETCH_IMAGE"};
  Attribute<host::MessageDialog> cacheDialog{this, "cacheDialog"};
  Attribute<PictureDecoder> picload{this, "picload"};
  Attribute<py::Boxed<Decodes>> decodes{this, "_zek_decodes"};
  Attribute<py::Boxed<PlainNames>> link{this, "_zek_picture_link"};
  Item<host::Pixmap> mBackdrop{this, "mBackdrop"};
  Item<host::Pixmap> pic_left{this, "pic_left"};
  Item<host::Pixmap> pic_right{this, "pic_right"};
  Item<host::Label> name{this, "name"};
  Item<host::Label> count{this, "count"};
  Item<host::ActionMap> actions{this, "actions"};
};

}  // namespace

void defineZEKPreviewImageFile() {
  using Viewer = ZEKPreviewImageFile;
  py::Class<Viewer>("ZEKPreviewImageFile", py::global("Screen"),
                    host::skinAttributes(pluginFile("/skin/zekpreviewimage_1080.xml")))
      .def("__init__", &Viewer::init, "session", "filename")
      .def("showPic", &Viewer::showPic, "picInfo"_a = "")
      .def("doProcessImage", &Viewer::doProcessImage, "filename", "stretch"_a = false)
      .def("layoutFinished", &Viewer::layoutFinished)
      .def("getAllimages", getAllimages, "path")
      .def("KeyLeft", &Viewer::KeyLeft)
      .def("KeyRight", &Viewer::KeyRight)
      .def("Nista", &Viewer::exitPreview)  // "nothing": OK only leaves
      .def("exitPreview", &Viewer::exitPreview)
      .define();
}

}  // namespace zek::files
