/*
 * Scales a picture file in place by writing a draft that replaces it only after everything has
 * succeeded. A JPEG that stays a JPEG is first offered to resizeJpegPlanes; whatever that
 * declines, and every other pairing, goes as rows from a reader through the Scaler to a writer.
 * Failures from any step are gathered at the end and thrown again with the path and the size.
 */
#include "system/picture/resize.h"

#include <stdexcept>

#include "system/errors.h"
#include "system/file.h"
#include "system/path.h"
#include "system/picture/budget.h"
#include "system/picture/jpeg.h"
#include "system/picture/png.h"
#include "system/picture/scaler.h"
#include "system/picture_header.h"
#include "system/replace_file.h"
#include "system/text.h"

namespace zek::sys {
namespace {

constexpr int kLongestSide = 8192;
// As many rows as the scaler stages at once, so a strip that needs no averaging reaches libswscale
// in one call.
constexpr int kStripRows = Scaler::kRowsAtOnce;

// Settles only what is written; what is read is told by content, so a PNG named .jpg becomes a
// JPEG.
PictureFormat formatNamedBy(const std::string& path) {
  const std::string extension = extensionOf(path);
  if (extension == "jpg" || extension == "jpeg") return PictureFormat::jpeg;
  if (extension == "png") return PictureFormat::png;
  throw std::runtime_error("its name asks for neither JPEG nor PNG");
}

// Row by row from one file to the other, so that neither picture is ever held whole.
void resizeRows(RowReader& source, Size size, PictureFormat to, const File& output) {
  const int channels = source.channels();
  Scaler scaler(source.size(), size, channels,
                to == PictureFormat::jpeg ? Scaler::Filter::lossyLanczos : Scaler::Filter::lanczos);
  const auto result =
      (to == PictureFormat::jpeg ? writeJpegRows : writePngRows)(output, size, channels);
  // Measured by the reader's size, which for an interlaced PNG may be less than the file's.
  const Plane strip({source.size().width, kStripRows}, channels);
  for (int y = 0; y < source.size().height; y += kStripRows) {
    source.read(strip);
    scaler.feed(strip);
    // Written before they are dropped: drop() may give their memory back, after which the rows
    // read as anything.
    result->write(scaler.ready(), scaler.readyRows());
    scaler.drop(scaler.readyRows());
  }
  if (!scaler.isFinished()) throw std::logic_error("the picture has fewer rows than it said");
  result->finish();
}

void resizeInto(const File& output, const std::string& path, Size size) {
  const auto header = inspectPicture(path);
  const PictureFormat to = formatNamedBy(path);
  if (!header || (header->format != PictureFormat::jpeg && header->format != PictureFormat::png)) {
    throw std::runtime_error("it is neither a JPEG nor a PNG");
  }
  const PictureFormat from = header->format;
  if (from == PictureFormat::jpeg && to == from && resizeJpegPlanes(path, size, output)) return;
  // The size wanted goes to the decoder as well, so that readPngRows can stop at the passes that
  // suffice for it.
  const auto source =
      from == PictureFormat::jpeg ? readJpegRows(path, size) : readPngRows(path, size);
  resizeRows(*source, size, to, output);
}

}  // namespace

void resizePictureFile(const std::string& path, Size size) {
  if (size.width < 1 || size.height < 1 || size.width > kLongestSide ||
      size.height > kLongestSide) {
    throw std::invalid_argument("no picture can have the size " + sizeText(size));
  }
  // failureOf hands back only text, so this flag carries the kind of the exception past it.
  bool tooCostly = false;
  const auto failure = failureOf([&] {
    try {
      FileReplacement replacement(path, AtLink::replace);
      // The source is still being read from path while the draft fills, so the commit must come
      // last.
      resizeInto(replacement.draft(), path, size);
      replacement.commit();
    } catch (const PictureTooCostly&) {
      tooCostly = true;
      throw;
    }
  });
  if (!failure) return;
  const std::string message =
      "cannot scale " + literal(path) + " to " + sizeText(size) + ": " + *failure;
  if (tooCostly) throw PictureTooCostly(message);
  throw std::runtime_error(message);
}

}  // namespace zek::sys
