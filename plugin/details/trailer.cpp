// Looking the trailer up in the background, and playing it.
#include "host/player_screen.h"
#include "plugin/details/details.h"
#include "python/error.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/http.h"

namespace zek::movies {

void ZIDurirMoiveInfo::startTrailerLookup() {
  trailer_url = "";
  // Taken here, on the event loop: the screen may have closed before the worker first runs. Its
  // end reaches the notice from the loop, after the notice is shown.
  const host::WorkerStart lookup =
      host::startWorker([self = *this, notice = *cacheDialog, id = title().id]() mutable {
        self.lookUpTrailer(notice, id);
      });
  if (lookup.refusal) return notify(5s, title().name, *lookup.refusal, host::icon::kError);
  cacheDialog->show(host::MessageDialog::kUntilStopped, tr("Searching trailer"),
                    tr("Please wait a few seconds..."), host::icon::kAnimation, false);
  t = lookup.thread;
}

void ZIDurirMoiveInfo::ZizaTrailer() {
  if (!isClosed()) lookUpTrailer(*cacheDialog, title().id);
}

namespace {

// The player fetches the address as the web gave it, so it may not lead to the receiver itself.
// One that cannot be checked, as when no descriptor is left for the list of the machine's
// addresses, counts as leading there.
bool leadsToReceiver(const py::Object& url) {
  if (!url.isText()) return false;
  const std::string text = url.str();
  if (!text.starts_with("http") || !py::unlocked([&] {
        return sys::resultOr(true, [&] { return sys::leadsToThisMachine(text); });
      })) {
    return false;
  }
  py::print("ZIZaZEK - a trailer whose address leads to the receiver itself is not played: " +
            text);
  return true;
}

}  // namespace

void ZIDurirMoiveInfo::lookUpTrailer(const host::MessageDialog& notice, const std::string& id) {
  auto url = sys::resultOr<py::Object>(
      "", [&] { return id.empty() ? "" : py::global("TRAILER").call("_get_ziza_trailer", id); });
  if (leadsToReceiver(url)) url = "";
  // The waiting notice has no end of its own, so it is stopped even if the screen has closed.
  host::postToLoop([self = *this, notice, url]() mutable {
    if (!self.isClosed()) self.trailer_url = url;
    notice.dismiss();
  });
}

void ZIDurirMoiveInfo::playTrailer() {
  if (trailer_url->equals(""))
    return notify(1s, tr("No trailer found.") + " ", title().nameWithYear());
  defer(*timer1, 1s, tr("Starting trailer..."), title().nameWithYear());
}

void ZIDurirMoiveInfo::playTrailer1() {
  const auto failure = sys::failureOf([&] {
    const auto url = trailer_url->as<std::string>();
    if (!url.starts_with("http")) return notify(4s, title().name, tr("No trailer. Sorry!\n"));
    py::Object player;
    if (!py::runsWithout("ImportError", [&] { player = host::importMakersPlayer(); })) {
      return playTrailerWithOldPlayer();
    }
    // Another's player may raise as it is made, which would leave the session stuck.
    host::openRefusable(
        *session, player,
        [self = *this](const std::string& reason) mutable {
          self.notify(5s, self.title().name, reason, host::icon::kError);
        },
        url, sys::validText(trailerTitle()), host::ServiceReference::kMediaFramework,
        /*subtitlePath=*/"", isTitleId(title().id) ? title().id : "", /*plot=*/"", /*cover=*/"",
        tr("Trailer"), /*usePTN=*/false);
    cacheDialog->dismiss();
  });
  if (failure) notify(5s, title().name, *failure, host::icon::kError);
}

void ZIDurirMoiveInfo::playTrailerWithOldPlayer() {
  using host::ServiceReference;
  py::runsWithout("IndexError", [&] {
    host::openPlayer(*session, "YouTubePlayer",
                     ServiceReference::make(ServiceReference::kMediaFramework, trailer_url->str(),
                                            trailerTitle()),
                     [self = *this](const std::string& reason) mutable {
                       self.notify(5s, self.title().name, reason, host::icon::kError);
                     });
  });
}

}  // namespace zek::movies
