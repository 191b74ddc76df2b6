// The screen that shows the technical report on a media file, and saves it on request.
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/screen.h"
#include "main/logic/commands.h"
#include "main/package.h"
#include "main/screens.h"
#include "main/shell.h"
#include "python/class.h"
#include "python/interpreter.h"
#include "system/errors.h"
#include "system/path.h"
#include "system/process.h"
#include "system/replace_file.h"

namespace zek::files {
namespace {

using host::Attribute;
using host::Item;
using host::tr;

std::string waitingText() {
  return tr("Getting detailed media info. This need a few seconds, depends on streams/containers/cpu, etc") +
         "...\n" + tr("Please be patient") + "...";
}

std::string cutNote() { return tr("The report is cut here: it is longer than 1 MiB."); }

// The file of a report, written as the tool's output comes and put in its place only when whole:
// a full or read-only disk leaves no empty or cut report under its name, and the first failure is
// kept to be told. None of it needs the interpreter.
class ReportFile {
 public:
  explicit ReportFile(std::optional<std::string> path) : path_(std::move(path)) {}

  // While another run saves the same report, this one leaves it to that one.
  void open() {
    if (!path_) return;
    failure_ = sys::failureOf([&] {
      try {
        file_.emplace(*path_, sys::AtLink::replace);
      } catch (const sys::OsError& error) {
        if (error.number() != EBUSY) throw;
      }
    });
  }

  // The tool prints its report and one line end more than its own file holds: the last line end
  // is held back, so that the file is the one that the tool would write.
  void write(std::string_view piece) {
    hasText_ = hasText_ || piece.find_first_not_of(" \t\r\n") != std::string_view::npos;
    if (!file_ || piece.empty()) return;
    keepFailure([&] {
      if (lineEndHeld_) file_->write("\n");
      lineEndHeld_ = piece.back() == '\n';
      file_->write(lineEndHeld_ ? piece.substr(0, piece.size() - 1) : piece);
    });
  }

  // Whether the output held more than white space: the tool gives a line end for a file that
  // has gone.
  bool hasText() const { return hasText_; }

  // Puts the file in its place if the report is whole; a draft that is not goes. Gives what kept
  // the file from its place.
  std::optional<std::string> finish(bool whole) {
    if (file_ && whole) keepFailure([&] { file_->commit(); });
    file_.reset();
    return failure_;
  }

 private:
  template <class Step>
  void keepFailure(Step&& step) {
    failure_ = sys::failureOf(std::forward<Step>(step));
    if (failure_) file_.reset();
  }

  std::optional<std::string> path_;
  std::optional<sys::FileReplacement> file_;
  std::optional<std::string> failure_;
  bool hasText_ = false;
  bool lineEndHeld_ = false;
};

class ZEKMediaInfo : public host::Screen {
 public:
  using Screen::Screen;

  void init(const host::Session& opener, const std::string& media) {
    initScreen(opener, "ZEKMediaInfo");
    movie_path_filename = media;
    makeLabel("key_red", tr("Exit"));
    makeLabels({"key_green", "key_yellow", "key_blue"});
    details = host::ScrollLabel::make(waitingText());
    actions = keyMap({"OkCancelActions", "EPGSelectActions", "WizardActions", "ColorActions",
                      "NumberActions", "MenuActions", "MoviePlayerActions", "SetupActions"},
                     {{"cancel", "cancel"},
                      {"up", "pageUp"},
                      {"down", "pageDown"},
                      {"red", "cancel"},
                      {"green", "ToHtml"},
                      {"yellow", "ToXml"},
                      {"blue", "ToTxt"}});
    onLayoutFinish("layoutFinished");
  }

  void layoutFinished() { layoutFinished2(""); }

  // Starts one run of the tool. Runs may overlap; the one that ends last is shown.
  void layoutFinished2(const std::string& option) { startRun(option, std::nullopt); }

  // "Get the information": a run's body. Without an option it uses the latest.
  void dajInfo(const std::optional<std::string>& option) {
    report(*movie_path_filename, option.value_or(*outputfile), std::nullopt);
  }

  void ToHtml() { saveReport(" --Output=HTML", ".MEDIAINFO.html"); }
  void ToXml() { saveReport(" --Output=XML", ".MEDIAINFO.xml"); }
  void ToTxt() { saveReport("", ".MEDIAINFO.txt"); }

  void pageUp() { details->pageUp(); }
  void pageDown() { details->pageDown(); }

 private:
  // The run's report reaches the screen from the loop, after the waiting text. So does a refusal,
  // as the first run starts while the screen opens.
  void startRun(const std::string& option, std::optional<std::string> reportPath) {
    const host::WorkerStart run = host::startWorker(
        [self = *this, media = *movie_path_filename, option,
         reportPath = std::move(reportPath)]() mutable { self.report(media, option, reportPath); });
    if (run.refusal) {
      return post([self = *this, refusal = *run.refusal]() mutable {
        self.session->openErrorBox(refusal);
      });
    }
    show(waitingText(), "", "", "");
    outputfile = option;
    t = run.thread;
  }

  // A worker's body: it is given what it needs, as the screen may close meanwhile. The report
  // that it saves is the one that it shows, taken from the tool's output: the tool itself would
  // leave an empty or cut file on a full disk, and say nothing.
  void report(const std::string& media, const std::string& option,
              const std::optional<std::string>& reportPath) {
    if (isClosed()) return;
    const std::string command = mediaInfoCommand(media, option);
    ReportFile saved(reportPath);
    sys::ProcessResult run;
    if (const auto failure = sys::failureOf([&] {
          py::unlocked([&] { saved.open(); });
          const auto toFile = [&saved](std::string_view piece) { saved.write(piece); };
          run = runReported(command, kLargestReport + 1, toFile);
        })) {
      run = {.succeeded = false, .output = {}, .errors = *failure};
    }
    const bool whole = run.succeeded && saved.hasText();
    std::optional<std::string> unsaved = py::unlocked([&] { return saved.finish(whole); });
    if (reportPath && !whole && !unsaved) unsaved = tr("The tool gave no report.");
    std::string text = boundedReport(std::move(run.succeeded ? run.output : run.errors),
                                     kLargestReport, cutNote());
    post([self = *this, text = sys::replaced(text, "\t\t  :", "::"), unsaved]() mutable {
      self.show(text, tr("To .HTML"), tr("To .XML"), tr("To .TXT"));
      if (unsaved)
        self.session->openErrorBox(tr("The report could not be saved.") + "\n" + *unsaved);
    });
  }

  // One press saves once, though an image may give its action twice.
  void saveReport(const char* option, const char* suffix) {
    actions->forgetKeyDown();
    putanja = reportFolder(*movie_path_filename);
    file = sys::baseName(*movie_path_filename);
    startRun(option, sys::joinPath(*putanja, *file + suffix));
  }

  void show(std::string_view text, std::string_view green, std::string_view yellow,
            std::string_view blue) {
    details->setText(text);
    key_green->setText(green);
    key_yellow->setText(yellow);
    key_blue->setText(blue);
  }

  Attribute<std::string> movie_path_filename{this, "movie_path_filename"};
  Attribute<std::string> outputfile{this, "outputfile"};  // the latest run's output option
  Attribute<std::string> putanja{this, "putanja"};        // "path": the report's folder
  Attribute<std::string> file{this, "file"};
  Attribute<py::Object> t{this, "t"};  // the latest run's thread
  Item<host::ScrollLabel> details{this, "details"};
  Item<host::Label> key_green{this, "key_green"};
  Item<host::Label> key_yellow{this, "key_yellow"};
  Item<host::Label> key_blue{this, "key_blue"};
  Item<host::ActionMap> actions{this, "actions"};
};

}  // namespace

void defineZEKMediaInfo() {
  py::Class<ZEKMediaInfo>("ZEKMediaInfo", py::global("Screen"),
                          host::skinAttributes(pluginFile("skin/zekmediainfo_1080.xml")))
      .def("__init__", &ZEKMediaInfo::init, "session", "movie_path_filename")
      .def("layoutFinished", &ZEKMediaInfo::layoutFinished)
      .def("layoutFinished2", &ZEKMediaInfo::layoutFinished2, "outputfile"_a = "")
      .def("dajInfo", &ZEKMediaInfo::dajInfo, "outputfile"_a = py::Object())
      .def("ToHtml", &ZEKMediaInfo::ToHtml)
      .def("ToXml", &ZEKMediaInfo::ToXml)
      .def("ToTxt", &ZEKMediaInfo::ToTxt)
      .def("cancel", &ZEKMediaInfo::close)
      .def("pageUp", &ZEKMediaInfo::pageUp)
      .def("pageDown", &ZEKMediaInfo::pageDown)
      .def("execute", execute, "cmd")
      .define();
}

}  // namespace zek::files
