#pragma once

#include <memory>
#include <string>

#include "system/file.h"
#include "system/picture/plane.h"
#include "system/picture/rows.h"

namespace zek::sys {

// Grey without transparency in one channel; any other kind, of any depth, in RGBA. An interlaced
// PNG comes in seven passes over the whole, and is held: only as far as its passes give ample
// detail for scaling to `wanted`, and refused where that would take more than a picture may.
std::unique_ptr<RowReader> readPngRows(const std::string& path, Size wanted);
// Grey from one channel, colour with alpha from RGBA.
std::unique_ptr<RowWriter> writePngRows(const File& output, Size size, int channels);

}  // namespace zek::sys
