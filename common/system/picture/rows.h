#pragma once

#include "system/picture/plane.h"

namespace zek::sys {

// A picture read from the top down, a strip at a time, in one channel (grey) or four (RGBA), so
// that no more of it than a strip need be held.
class RowReader {
 public:
  RowReader() = default;
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;
  virtual ~RowReader() = default;

  virtual Size size() const = 0;
  virtual int channels() const = 0;
  // Fills the strip from its first row with the next rows of the picture, as many as it holds
  // and the picture still has.
  virtual void read(const Plane& strip) = 0;
};

// A picture written from the top down.
class RowWriter {
 public:
  RowWriter() = default;
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;
  virtual ~RowWriter() = default;

  // The first `count` of these rows, which have the channels that the writer was made for.
  virtual void write(RowSpan rows, int count) = 0;
  // After the last row. Fails if the file could not be written whole.
  virtual void finish() = 0;
};

}  // namespace zek::sys
