// The editor's file, in and out.
//
// Reading takes only the bytes that the file held as it was opened. They go as UTF-8 through the
// interpreter's text reader, a block at a time, straight into the list of lines. At a byte that is
// not UTF-8 the list starts again: the whole is read into memory, its encoding is detected, and it
// is decoded in one piece, up to a byte that the encoding does not know, where reading stops with
// an error. A byte order mark is dropped, and the last line is given its line end.
//
// Saving encodes the lines as UTF-8 and replaces the file whole, or overwrites it where it cannot
// be replaced; the stamp taken then tells another program's change at the next save. A backup is
// copied beside the old one and moved into its place.
//
// Sizes are counted in 64 bits, as files have them. A file that is larger than the build can hold
// in memory, as a 32-bit one can be, fails to be read; none is read in part as if it were whole.
#include "main/viewers/text_file.h"

#include <sys/stat.h>
#include <uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include "main/logic/encoding.h"
#include "main/logic/text_cost.h"
#include "python/error.h"
#include "python/function.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/file_system.h"
#include "system/path.h"
#include "system/process.h"
#include "system/replace_file.h"
#include "system/text.h"

namespace zek::files {
namespace {

std::string detectedEncoding(std::string_view bytes) {
  const std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  uchardet_handle_data(detector.get(), bytes.data(), bytes.size());
  uchardet_data_end(detector.get());
  return codecFor(uchardet_get_charset(detector.get()), bytes);
}

// The interpreter's reader takes blocks larger than its own, for fewer calls of ours.
constexpr int kBlock = 1 << 16;

// Bytes of a file, counted as its size is, as a size in memory.
std::size_t inMemory(std::uint64_t bytes) {
  if (bytes > std::string().max_size()) {
    throw std::length_error("the file is larger than the memory can hold");
  }
  return static_cast<std::size_t>(bytes);
}

// The first `size` bytes of the file, as the interpreter's text reader takes a binary stream. What
// another program appends meanwhile stays unread: the file is "changed" at the save all the same.
py::Object boundedStream(const std::shared_ptr<sys::File>& file, std::uint64_t size) {
  const auto left = std::make_shared<std::uint64_t>(size);
  const py::Object read =
      py::makeFunction({"read", {"size"_a = -1}}, [file, left](py::Values values) {
        // A size asked for, which may be any whole number, gets a block at most, as from a raw
        // stream; a negative one or none gets all that is left.
        const py::Object asked = values[0].isNone() ? py::Object(-1) : values[0];
        const int most = py::builtin("min")(asked, kBlock).as<int>();
        const std::uint64_t count = most < 0 ? *left : std::min<std::uint64_t>(most, *left);
        std::string bytes(inMemory(count), '\0');
        bytes.resize(py::unlocked([&] { return file->readSome(bytes); }));
        *left -= bytes.size();
        return py::Object::bytes(bytes);
      });
  const auto answer = [](const char* name, const py::Object& value) {
    return py::makeFunction({name, {}}, [value](py::Values) { return value; });
  };
  return py::importFrom("types", "SimpleNamespace")(
      "read"_a = read, "read1"_a = read, "readable"_a = answer("readable", true),
      "writable"_a = answer("writable", false), "seekable"_a = answer("seekable", false),
      "flush"_a = answer("flush", {}), "close"_a = answer("close", {}), "closed"_a = false);
}

// The interpreter's reader knows the codecs and the three kinds of line end, and never holds more
// than one block of the file beside the lines.
void decodeInto(const py::Object& lines, const py::Object& binary, const std::string& encoding) {
  const py::Object reader = py::importFrom("io", "TextIOWrapper")(binary, "encoding"_a = encoding);
  reader.setAttr("_CHUNK_SIZE", kBlock);
  lines.call("extend", reader);
}

bool readAsUtf8(const std::shared_ptr<sys::File>& file, std::uint64_t size,
                const py::Object& lines) {
  return py::runsWithout("UnicodeDecodeError",
                         [&] { decodeInto(lines, boundedStream(file, size), "utf-8"); });
}

bool endsWithLineEnd(const py::Object& lines) {
  return lines.size() == 0 || lines.item(-1).call("endswith", "\n").isTrue();
}

// Whatever the reading as UTF-8 listed goes: it stopped at a block's end, not at the bad byte.
void readAsDetected(sys::File& file, std::uint64_t size, const py::Object& lines) {
  lines.call("clear");
  std::string encoding;
  const std::size_t held = inMemory(size);
  const py::Object bytes = py::Object::bytes(py::unlocked([&] {
    file.seek(0);
    std::string content = file.read(held);
    encoding = detectedEncoding(content);
    return content;
  }));
  const auto decode = [&](const py::Object& part) {
    decodeInto(lines, py::importFrom("io", "BytesIO")(part), encoding);
  };
  try {
    // The reader would tell the place of a bad byte only within its block.
    bytes.call("decode", encoding);
  } catch (const py::Error& error) {
    if (!error.is("UnicodeDecodeError")) throw;
    decode(bytes.item(py::builtin("slice")(error.exception().attr("start"))));
    if (!endsWithLineEnd(lines)) lines.deleteItem(-1);
    throw;
  }
  decode(bytes);
}

// `shownAs` is the name that the user knows the copy by, should the tool complain.
void copy(const std::string& from, const std::string& to, const std::string& shownAs) {
  const sys::ProcessResult cp = sys::runProgram({"cp", from, to});
  if (!cp.succeeded) {
    const std::string reason = sys::trimmed(cp.errors);
    throw std::runtime_error(sys::replaced(reason, sys::baseName(to), sys::baseName(shownAs)));
  }
}

Stamp stampOf(const sys::FileStatus& status) {
  constexpr std::int64_t kNanoseconds = 1'000'000'000;
  return {.size = status.st_size,
          .modifiedNanoseconds = status.st_mtim.tv_sec * kNanoseconds + status.st_mtim.tv_nsec};
}

}  // namespace

Seen stampOf(const std::string& path) {
  sys::FileStatus status{};
  if (::stat(path.c_str(), &status) == 0) return stampOf(status);
  if (errno == ENOENT) return std::nullopt;
  sys::throwErrno(path);
}

void readLines(const std::string& path, const py::Object& lines, Seen& seen) {
  const auto file =
      py::unlocked([&] { return std::make_shared<sys::File>(sys::File::openRegular(path)); });
  const sys::FileStatus status = file->status();
  seen = stampOf(status);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (!readAsUtf8(file, size, lines)) readAsDetected(*file, size, lines);
  if (lines.size() == 0) return;
  // Left in the first line, a byte order mark would travel with it.
  lines.setItem(0, lines.item(0).call("removeprefix", "\uFEFF"));
  if (!endsWithLineEnd(lines)) lines.setItem(-1, lines.item(-1).call("__add__", "\n"));
}

Seen writeLines(const std::string& path, const py::Object& lines) {
  std::string content;
  lines.forEach([&](const py::Object& line) { content += line.call("encode").bytesView(); });
  return py::unlocked([&] {
    sys::replaceOrOverwriteFile(path, content);
    // Written: a file that cannot be looked at now is one that the next save looks at again.
    return sys::resultOr<Seen>(std::nullopt, [&] { return stampOf(path); });
  });
}

bool costsMoreThan(const std::string& path, std::uint64_t largest) {
  return sys::resultOr(false, [&] {
    sys::File file = sys::File::openRegular(path);
    if (static_cast<std::uint64_t>(file.status().st_size) > largest / TextCost::leastPerByte()) {
      return true;
    }
    TextCost cost;
    std::array<char, 65536> block{};
    while (const std::size_t size = file.readSome(block)) {
      cost.add(std::string_view(block.data(), size));
      if (cost.bound() > largest) return true;
    }
    return false;
  });
}

void backUp(const std::string& path) {
  py::unlocked([&] {
    const std::string backup = path + ".bak";
    const std::string folder = sys::folderOf(path).empty() ? "." : sys::folderOf(path);
    if (!sys::isWritable(folder)) {
      // Nothing can take the place of what is at its name here, and the tool would write through a
      // link into whatever file it leads to, into a folder, or into a FIFO, where it would wait
      // until something reads, and the receiver with it.
      if (const auto status = sys::itemStatus(backup); status && !S_ISREG(status->st_mode)) {
        const mode_t kind = status->st_mode;
        throw sys::OsError(S_ISLNK(kind) ? ELOOP : S_ISDIR(kind) ? EISDIR : EINVAL, {backup});
      }
      return copy(path, backup, backup);
    }
    // Beside it first: a full disk must not cost the backup that is there. The draft's name is
    // fixed, so that a copy that was cut off goes with the next.
    const std::string draft = sys::draftPathOf(backup);
    sys::removeAbandonedDraft(draft, backup);
    try {
      copy(path, draft, backup);
      sys::moveIntoPlace(draft, backup);
    } catch (const std::exception&) {
      sys::attempt([&] { sys::removeTree(draft); });
      throw;
    }
  });
}

}  // namespace zek::files
