// Opening a file: by its type, as text, or as a script.
#include <algorithm>
#include <array>

#include "host/player_screen.h"
#include "main/browser/zekmain.h"
#include "main/logic/commands.h"
#include "main/logic/encoding.h"
#include "main/logic/size_text.h"
#include "main/viewers/text_file.h"
#include "python/error.h"
#include "system/errors.h"
#include "system/file.h"
#include "system/path.h"
#include "system/text.h"

namespace zek::files {
namespace {

// The viewer reads a file whole, on the event loop. Whatever its size, a text whose lines would
// take more memory than this is opened only after the same question.
constexpr std::uint64_t kLargestUnaskedText = std::uint64_t{20} << 20U;
constexpr std::uint64_t kMostMemoryUnasked = std::uint64_t{256} << 20U;

// The folder in which the maker's player looks for subtitles, or the empty text.
constexpr const char* kSubtitleFolderGlobal = "SUBTILE_FOR_PLAYER";

py::Object settingOr(const py::Object& fallback, const char* key) {
  return sys::resultOr(fallback, [&] { return setting(key).value(); });
}

int serviceTypeOr(int fallback, const char* key) {
  return py::builtin("int")(settingOr(fallback, key)).as<int>();
}

int movieServiceType(const std::string& extension) {
  constexpr int kTransportStreamPlayer = 1;
  constexpr int kExternalPlayer = 5002;
  constexpr std::array kTransportStreams{"ts", "stream", "tsv", "m2ts", "mts"};
  return std::ranges::find(kTransportStreams, extension) != kTransportStreams.end()
             ? serviceTypeOr(kTransportStreamPlayer, "TSplayer")
             : serviceTypeOr(kExternalPlayer, "player");
}

// The host splits the text of a reference at ":" and percent-decodes its path into bytes. So the
// bytes of a name that is not UTF-8, which the host takes in no text, travel percent-encoded.
host::ServiceReference musicReference(const std::string& path) {
  const bool escapesAll = !isUtf8(path);
  const std::string encoded = sys::percentEncodedIf(path, [escapesAll](unsigned char byte) {
    return byte == '%' || byte == ':' || (escapesAll && byte >= 0x80);
  });
  return host::ServiceReference::parse("4097:0:0:0:0:0:0:0:0:0:" + encoded);
}

}  // namespace

void ZEKmain::onFileAction() {
  using Path = const std::string&;
  struct Opener {
    const char* set;
    void (*open)(ZEKmain& self, Path path);
  };
  constexpr auto kOfferArchive = [](ZEKmain& self, Path) {
    self.showPopUp(archiveMenu(self.activeSide()));
  };
  static constexpr auto kOpeners = std::to_array<Opener>({
      {"EXTENSIONS_MOVIE", [](ZEKmain& self, Path path) { self.playMovie(path); }},
      {"EXTENSIONS_MUSIC",
       [](ZEKmain& self, Path path) {
         if (self.refusesToOpen(path)) return;
         host::openPlayer(*self.session, "TubePlayer", musicReference(path),
                          [self](const std::string& reason) mutable { self.showError(reason); });
       }},
      {"EXTENSIONS_TEXT", [](ZEKmain& self, Path path) { self.openText(path, false); }},
      {"EXTENSIONS_PICTURE",
       [](ZEKmain& self, Path path) { self.session->open("ZEKPreviewImageFile", path); }},
      {"EXTENSIONS_IPK",
       [](ZEKmain& self, Path path) {
         self.ipk = path;
         self.askToConfirm("install_ipk", tr("Confirm"),
                           tr("Would you like to install the selected file?"));
       }},
      {"EXTENSIONS_SCRIPT",
       [](ZEKmain& self, Path) {
         self.popup_response1 = "run_script";
         self.showPopUp(scriptMenu());
       }},
      {"EXTENSIONS_ZIP", kOfferArchive},
      {"EXTENSIONS_TAR", kOfferArchive},
      {"EXTENSIONS_RAR", kOfferArchive},
      {"EXTENSIONS_ARCHIVE", kOfferArchive},
  });

  py::setGlobal(kSubtitleFolderGlobal, "");
  const OptionalText path = ACTIVE_LIST->selectedPath();
  if (!path) return;
  if (settingOr(false, "showstatusinplayer").equals(true)) {
    py::setGlobal(kSubtitleFolderGlobal, sys::folderOf(*path));
  }
  const std::string type = sys::extensionOf(*path);
  for (const auto& [set, open] : kOpeners) {
    if (isOfKind(type, set)) return open(*this, *path);
  }
}

// The host's players and viewers open the file on the event loop, where a FIFO would block the
// receiver until something writes to it. So only a regular file goes to them, or what is not there,
// which they tell of themselves.
bool ZEKmain::refusesToOpen(const std::string& path) {
  const auto failure = sys::failureOf([&] { py::unlocked([&] { sys::refuseIrregular(path); }); });
  if (failure) showError(*failure);
  return failure.has_value();
}

void ZEKmain::playMovie(const std::string& file) {
  if (refusesToOpen(file)) return;
  const std::string title = sys::validText(sys::baseName(file));
  std::string path;  // a link is kept until the next film or the screen's end
  if (const auto failure = sys::failureOf([&] { path = reachableByHost(file, playedLink); })) {
    return showError(*failure);
  }
  const bool playing = py::runsWithout("ImportError", [&] {
    // Another's player may raise as it is made, which would leave the session stuck. One that
    // lacks a part of its own counts as missing: the media player plays the film instead.
    const host::RefusablePlayer player = host::refusablePlayer(
        host::importMakersPlayer(),
        [self = *this](const std::string& reason) mutable { self.showError(reason); },
        [self = *this, path, title]() mutable {
          if (const auto failure = sys::failureOf([&] { self.addFile(path, true, title); })) {
            self.showError(*failure);
          }
        });
    host::openGuarded(*session, player, path, title, movieServiceType(sys::extensionOf(path)), "",
                      "", "", "", py::global(kSubtitleFolderGlobal), settingOr(true, "usePTN"));
  });
  if (!playing) addFile(path, /*doPlay=*/true, title);
}

py::Object ZEKmain::tryOpenMP(const py::Object& /*unusedNoCreate*/) {
  py::Object type;
  if (!py::runsWithout("ImportError", [&] { type = py::importFrom(".mp.mp", "MediaPlayer"); })) {
    return {};
  }
  py::Object player = host::openRefusable(
      *session, type,
      [self = *this](const std::string& reason) mutable { self.showError(reason); });
  if (!player.isNone()) session.object().setAttr("mediaplayer", player);
  return player;
}

// `naslov` is the title.
py::Object ZEKmain::addFile(const OptionalText& file, bool doPlay, const std::string& naslov) {
  const py::Object player = tryOpenMP(false);
  if (player.isNone()) return std::pair(false, tr("Mediaplayer2 not installed"));
  if (!file || file->empty()) return std::pair(false, tr("Missing or invalid parameter file"));

  const auto entry = host::ServiceReference::make(whichPlayer(), *file, naslov);
  player.attr("playlist").call("addFile", entry);
  if (doPlay) player.call("playServiceRefEntry", entry);
  return {};
}

int ZEKmain::whichPlayer() {
  return serviceTypeOr(host::ServiceReference::kMediaFramework, "player");
}

void ZEKmain::openAsText() {
  const OptionalText path = ACTIVE_LIST->selectedPath();
  if (!path || SOURCELIST->canDescent()) {
    requireNoJob();
    return;
  }
  openText(*path, /*askAboveSize=*/true);
}

void ZEKmain::openText(const std::string& path, bool askAboveSize) {
  filename_to_open_as_text = path;
  const auto [size, costly] = py::unlocked([&] {
    const auto bytes = sys::resultOr<std::uint64_t>(0, [&] { return sys::fileSize(path); });
    const bool large = askAboveSize && bytes > kLargestUnaskedText;
    return std::pair(bytes, large || costsMoreThan(path, kMostMemoryUnasked));
  });
  if (costly) {
    return askToConfirm("prevelik_file", tr("Confirm"),
                        tr("This file is to big") + ": " + humanSize(static_cast<double>(size)) +
                            ". " + tr("Are you sure? Your box may be blocked for a while"),
                        host::icon::kError);
  }
  session->open("ZEKPreviewTextFile", path);
}

void ZEKmain::openLargeText() {
  session->open("ZEKPreviewTextFile", filename_to_open_as_text);
  ZEKdialogStop();
}

void ZEKmain::runScript() {
  filename_to_run = ACTIVE_LIST->selectedPath().value_or("");
  const OptionalText command = scriptCommand(*filename_to_run);
  if (!command) return;
  session->open("Console", tr("Running script"),
                std::vector{echoCommand(tr("Please wait...")), *command},
                "closeOnSuccess"_a = false);
}

}  // namespace zek::files
