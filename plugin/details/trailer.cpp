// Looking the trailer up in the background, and playing it.
#include "plugin/details/details.h"
#include "python/error.h"
#include "system/errors.h"

namespace zek::movies {

void ZIDurirMoiveInfo::startTrailerLookup() {
  trailer_url = "";
  cacheDialog->show(host::MessageDialog::kUntilStopped, tr("Searching trailer"),
                    tr("Please wait a few seconds..."), host::icon::kAnimation, false);
  t = host::startWorker([self = *this]() mutable { self.ZizaTrailer(); });
}

void ZIDurirMoiveInfo::ZizaTrailer() {
  if (isClosed()) return;
  const host::MessageDialog notice = *cacheDialog;
  const std::string id = title().id;
  const auto url = sys::resultOr<py::Object>(
      "", [&] { return id.empty() ? "" : py::global("TRAILER").call("_get_ziza_trailer", id); });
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
  bool hasMakersPlayer = true;
  const auto failure = sys::failureOf([&] {
    const auto url = trailer_url->as<std::string>();
    if (!url.starts_with("http")) return notify(4s, title().name, tr("No trailer. Sorry!\n"));
    hasMakersPlayer = py::runsWithout("ImportError", [&] {
      session->open(host::importMakersPlayer(), url, sys::validText(trailerTitle()),
                    host::ServiceReference::kMediaFramework, /*subtitlePath=*/"",
                    isTitleId(title().id) ? title().id : "", /*plot=*/"", /*cover=*/"",
                    tr("Trailer"),
                    /*usePTN=*/false);
      cacheDialog->dismiss();
    });
  });
  if (failure) return notify(5s, title().name, *failure, host::icon::kError);
  if (!hasMakersPlayer) playTrailerWithOldPlayer();
}

void ZIDurirMoiveInfo::playTrailerWithOldPlayer() {
  using host::ServiceReference;
  py::runsWithout("IndexError", [&] {
    session->open("YouTubePlayer", ServiceReference::make(ServiceReference::kMediaFramework,
                                                          trailer_url->str(), trailerTitle()));
  });
}

}  // namespace zek::movies
