// The screen that shows the technical report on a media file, and saves it on request.
#include "host/screen.h"
#include "main/logic/commands.h"
#include "main/package.h"
#include "main/screens.h"
#include "main/shell.h"
#include "python/class.h"
#include "system/errors.h"
#include "system/path.h"
#include "system/process.h"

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
  void layoutFinished2(const std::string& option) {
    show(waitingText(), "", "", "");
    outputfile = option;
    t = host::startWorker([self = *this, media = *movie_path_filename, option]() mutable {
      self.report(media, option);
    });
  }

  // "Get the information": a run's body. Without an option it uses the latest.
  void dajInfo(const std::optional<std::string>& option) {
    report(*movie_path_filename, option.value_or(*outputfile));
  }

  void ToHtml() { saveReport(" --Output=HTML --Logfile=", ".MEDIAINFO.html"); }
  void ToXml() { saveReport(" --Output=XML --Logfile=", ".MEDIAINFO.xml"); }
  void ToTxt() { saveReport(" --Logfile=", ".MEDIAINFO.txt"); }

  void pageUp() { details->pageUp(); }
  void pageDown() { details->pageDown(); }

 private:
  // A worker's body: it is given what it needs, as the screen may close meanwhile.
  void report(const std::string& media, const std::string& option) {
    if (isClosed()) return;
    const std::string command = mediaInfoCommand(media, option);
    std::string text;
    if (const auto failure =
            sys::failureOf([&] { text = runCommand(command, kLargestReport + 1); })) {
      text = *failure;
    }
    text = boundedReport(std::move(text), kLargestReport, cutNote());
    post([self = *this, text = sys::replaced(text, "\t\t  :", "::")]() mutable {
      self.show(text, tr("To .HTML"), tr("To .XML"), tr("To .TXT"));
    });
  }

  void saveReport(const char* option, const char* suffix) {
    putanja = reportFolder(*movie_path_filename);
    file = sys::baseName(*movie_path_filename);
    layoutFinished2(option + sys::shellWord(sys::joinPath(*putanja, *file + suffix)));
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
