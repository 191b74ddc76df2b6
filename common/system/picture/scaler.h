#pragma once

#include <memory>

#include "system/picture/plane.h"

struct SwsContext;

namespace zek::sys {

// Scales one plane, strip by strip. Rows that are dropped as they become
// ready make room for the next, so that little of the output's memory is ever touched.
class Scaler {
 public:
  enum class Filter { lanczos, average };

  Scaler(Size from, Size to, int channels, Filter filter = Filter::lanczos);
  Scaler(Scaler&&) noexcept = default;
  Scaler& operator=(Scaler&&) noexcept = default;
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;
  ~Scaler();

  // Takes the next rows of the source. Those beyond its end are ignored.
  void feed(const Plane& strip);

  // The scaled rows that have not been dropped begin at row 0 of the output.
  const Plane& output() const { return output_; }
  int readyRows() const { return scaled_ - dropped_; }
  bool isFinished() const { return scaled_ == output_.size().height; }
  void drop(int rows);

  // What a context of libswscale is made for.
  struct Recipe {
    Size from;
    Size to;
    int channels = 1;
    Filter filter = Filter::lanczos;
    bool operator==(const Recipe&) const = default;
  };

 private:
  Recipe recipe_;
  std::unique_ptr<SwsContext, void (*)(SwsContext*)> context_;
  Plane output_;
  int sourceHeight_;
  int fed_ = 0;
  int scaled_ = 0;
  int dropped_ = 0;
};

}  // namespace zek::sys
