/*
 * Turns calls on the host's widgets into typed C++ ones: sizes and positions are unpacked into
 * plain structs, and built again as eSize and ePoint on the way back. The make functions create
 * the widget itself, while measuring and fitting work on its instance, so they need a screen that
 * is laid out.
 */
#include "host/widgets.h"

#include <stdexcept>

#include "python/interpreter.h"
#include "python/module.h"
#include "system/picture_header.h"
#include "system/text.h"

namespace zek::host {

sys::Size Instance::size() const {
  const py::Object size = call("size");
  return {size.call("width").as<int>(), size.call("height").as<int>()};
}

sys::Point Instance::position() const {
  const py::Object position = call("position");
  return {position.call("x").as<int>(), position.call("y").as<int>()};
}

void Instance::resize(sys::Size size) const {
  call("resize", py::global("eSize")(size.width, size.height));
}

void Instance::move(sys::Point position) const {
  call("move", py::global("ePoint")(position.x, position.y));
}

void Instance::setTitle(std::string_view title) const { call("setTitle", sys::validText(title)); }

Label Label::make(std::string_view text) {
  return Label(py::global("Label")(sys::validText(text)));
}

void Label::setText(std::string_view text) const { call("setText", sys::validText(text)); }

int Label::measure(std::string_view text) const {
  const py::Object drawn = instance();
  // Must come before calculateSize: a text that wrapped would give the width of its broken lines,
  // not of the whole.
  drawn.call("setNoWrap", 1);
  setText(text);
  return drawn.call("calculateSize").call("width").as<int>();
}

ScrollLabel ScrollLabel::make(std::string_view text) {
  return ScrollLabel(py::global("ScrollLabel")(sys::validText(text)));
}

void ScrollLabel::setText(std::string_view text) const { call("setText", sys::validText(text)); }

Picture Picture::load(const std::string& path, Cache cache) {
  return Picture(py::global("LoadPixmap")("cached"_a = cache == Cache::use, "path"_a = path));
}

Picture Picture::require(const std::string& path, Cache cache) {
  Picture picture = load(path, cache);
  // The loader can give None without raising, so the failure is raised here, where the path is
  // still known.
  if (picture.object().isNone()) throw std::runtime_error("cannot load " + sys::literal(path));
  return picture;
}

Pixmap Pixmap::make() { return Pixmap(py::global("Pixmap")()); }

sys::Size Pixmap::fitTo(const std::string& path) const {
  // The file is read without the interpreter lock, so that other Python threads can run meanwhile;
  // the lambda must therefore touch no Python object.
  const sys::Size size = py::unlocked([&] { return sys::readPictureHeader(path).size; });
  instance().resize(size);
  instance().move(sys::centredOnScreen(size));
  return size;
}

MenuList MenuList::make(const py::Object& rows) { return MenuList(py::global("MenuList")(rows)); }

void MenuList::onSelectionChanged(const py::Object& callback) const {
  // Appended, so callbacks that are there already stay.
  object().attr("onSelectionChanged").append(callback);
}

ListSource ListSource::make(const py::Object& rows) { return ListSource(py::global("List")(rows)); }

}  // namespace zek::host
