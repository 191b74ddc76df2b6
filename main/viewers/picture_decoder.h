#pragma once

#include <optional>
#include <string>

#include "host/widgets.h"
#include "python/module.h"

namespace zek::files {

// The aspect of the frame buffer, a pair of numbers.
inline py::Object getScale() { return py::global("AVSwitch")().call("getFramebufferScale"); }

// The host's ePicLoad: decodes and scales a picture in the background, then calls back.
class PictureDecoder : public py::Handle {
 public:
  using Handle::Handle;

  static PictureDecoder calling(const py::Object& callback) {
    PictureDecoder decoder(py::global("ePicLoad")());
    decoder.object().attr("PictureData").call("get").append(callback);
    return decoder;
  }

  // Whether the decode started. The host calls back only then; it refuses a file that it cannot
  // open or does not know, and any decode while another of the same decoder runs, whose call back
  // is then lost too.
  bool start(const std::string& path, sys::Size size) const {
    constexpr bool kUseCache = true;
    constexpr int kSmoothScaling = 1;
    const py::Object scale = getScale();
    call("setPara", py::Object::tuple({size.width, size.height, scale.item(0), scale.item(1),
                                       kUseCache, kSmoothScaling, "#00000000"}));
    return call("startDecode", path).as<int>() == 0;
  }

  std::optional<host::Picture> result() const {
    const py::Object data = call("getData");
    return data.isNone() ? std::nullopt : std::optional(host::Picture(data.call("__deref__")));
  }
};

}  // namespace zek::files
