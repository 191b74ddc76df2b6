// The host's widgets. They refuse a text that is not valid Unicode, so each text that they are
// given here is made valid first.
#pragma once

#include <string>
#include <string_view>

#include "python/handle.h"
#include "system/geometry.h"

namespace zek::host {

// What is drawn for a widget, from the layout of its screen until the screen closes.
class Instance : public py::Handle {
 public:
  using Handle::Handle;

  sys::Size size() const;
  sys::Point position() const;
  void resize(sys::Size size) const;
  void move(sys::Point position) const;
  void show() const { call("show"); }
  void hide() const { call("hide"); }
  void setTitle(std::string_view title) const;
};

class Widget : public py::Handle {
 public:
  using Handle::Handle;

  Instance instance() const { return Instance(object().attr("instance")); }
  void show() const { call("show"); }
  void hide() const { call("hide"); }
};

class Label : public Widget {
 public:
  using Widget::Widget;
  static Label make(std::string_view text = "");

  void setText(std::string_view text) const;
  std::string text() const { return call("getText").as<std::string>(); }

  // The width of a text on one line of this label. Measuring leaves the text in the label.
  int measure(std::string_view text) const;
};

class ScrollLabel : public Widget {
 public:
  using Widget::Widget;
  static ScrollLabel make(std::string_view text);

  void setText(std::string_view text) const;
  void pageUp() const { call("pageUp"); }
  void pageDown() const { call("pageDown"); }
};

// A picture that the host has loaded.
class Picture : public py::Handle {
 public:
  enum class Cache { use, bypass };

  using Handle::Handle;

  // What the host's loader gives, which is None for some files that it cannot load.
  static Picture load(const std::string& path, Cache cache);

  // The same, but None is a failure.
  static Picture require(const std::string& path, Cache cache);
};

class Pixmap : public Widget {
 public:
  using Widget::Widget;
  static Pixmap make();

  void setPicture(const Picture& picture) const { instance().object().call("setPixmap", picture); }
  void setFile(const std::string& path) const {
    instance().object().call("setPixmapFromFile", path);
  }

  // Gives the widget the size of the picture in this file, and centres it on the screen.
  sys::Size fitTo(const std::string& path) const;
};

// Shows a Python list that it does not copy: what changes in the list changes on the screen.
class MenuList : public Widget {
 public:
  using Widget::Widget;
  static MenuList make(const py::Object& rows);

  void setList(const py::Object& rows) const { call("setList", rows); }
  int selectedIndex() const { return call("getSelectedIndex").as<int>(); }
  py::Object current() const { return call("getCurrent"); }
  py::Object currentSelection() const { return object().attr("l").call("getCurrentSelection"); }
  void onSelectionChanged(const py::Object& callback) const;
};

// The same for a list that the skin draws.
class ListSource : public py::Handle {
 public:
  using Handle::Handle;
  static ListSource make(const py::Object& rows);

  void setList(const py::Object& rows) const { call("setList", rows); }
  int selectedIndex() const { return call("getSelectedIndex").as<int>(); }
};

}  // namespace zek::host
