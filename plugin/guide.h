#pragma once

#include <string>

#include "python/handle.h"

namespace zek::movies {

// The host's EPGList: the programmes of a service.
class GuideList : public py::Handle {
 public:
  using Handle::Handle;

  // None in an empty guide, and on a row without an event.
  py::Object selectedEvent() const {
    const py::Object row = call("getCurrent");
    return row.isTrue() ? row.item(0) : py::Object();
  }

  void recalcEntrySize() const { call("recalcEntrySize"); }
  void fillSingleEPG(const py::Object& service) const { call("fillSingleEPG", service); }
};

inline std::string nameOfEvent(const py::Object& event) {
  const py::Object name = event.isNone() ? event : event.call("getEventName");
  return name.isTrue() ? name.str() : "";
}

}  // namespace zek::movies
