// ZEKmain as Python sees it.
#include "main/browser/zekmain.h"

#include "main/logic/size_text.h"
#include "main/rclone.h"
#include "main/screens.h"
#include "main/shell.h"
#include "python/class.h"

namespace zek::files {

// Binds each Python name to a C++ function. The names are plain strings, and other code relies on
// them as strings: the key map of the message dialog, for one, calls "ZEKdialogResponse" and
// "ZEKdialogStop". Renaming one here still compiles, but leaves such callers without their method.
// Private methods such as addSource or removeSource are not bound, so they are reached from C++
// only.
void defineZEKmain() {
  // The globals size_width and Screen are looked up while this function runs, so both must exist
  // in Python before it is called.
  host::reportSkinFit(pluginName(), py::global("size_width").as<int>());
  // The defaults given here serve Python callers only; C++ callers pass every argument, as tell
  // and ask do. ZEKdialogStart(5, "a", "b") from Python arrives with the icon "question" but YesNo
  // false, so it shows a message and asks nothing. "_ZEKmain__onClose" is spelled as Python
  // mangles __onClose inside a class named ZEKmain; with the plain spelling, a lookup from within
  // such a class would miss it. human_size, writeKelo9rCloud, execute and _ensure_rclone_fuse are
  // bound to functions from outside the class. The closing define() ends the chain, so new entries
  // go before it.
  py::Class<ZEKmain>("ZEKmain", py::global("Screen"),
                     host::skinAttributes(pluginFile("/skin/zekmain_1080.xml")))
      .def("__init__", &ZEKmain::init, "session")
      .def("ZEKdialogStart", &ZEKmain::ZEKdialogStart, "duration", "title", "message",
           "ikona"_a = "question", "red"_a = false, "YesNo"_a = false)
      .def("ZEKdialogStop", &ZEKmain::ZEKdialogStop)
      .def("ZEKdialogResponse", &ZEKmain::ZEKdialogResponse)
      .def("ZEKdialogPopUpMenuStart", &ZEKmain::ZEKdialogPopUpMenuStart, "rows"_a = 1,
           "text_in_rows"_a = py::Object::list({}), "height"_a = 60, "width"_a = 0,
           "pos_left"_a = 0, "pos_top"_a = 0, "width_offset"_a = 0)
      .def("ZEKdialogPopUpMenuStop", &ZEKmain::ZEKdialogPopUpMenuStop)
      .def("ZEKdialogPopUpMenuResponse", &ZEKmain::ZEKdialogPopUpMenuResponse)
      .def("human_size", humanSize, "n", "pow"_a = 0, "b"_a = kBinaryBase, "u"_a = "B",
           "pre"_a = binaryPrefixes())
      .def("Menu", &ZEKmain::Menu)
      .def("layoutFinished", &ZEKmain::layoutFinished)
      .def("_ZEKmain__onClose", &ZEKmain::closing)
      .def("Extra", &ZEKmain::doNothing)
      .def("keyRight", &ZEKmain::keyRight)
      .def("keyLeft", &ZEKmain::keyLeft)
      .def("pageUp", &ZEKmain::pageUp)
      .def("pageDown", &ZEKmain::pageDown)
      .def("_zek_bouquetUp", &ZEKmain::bouquetUp)
      .def("_zek_bouquetDown", &ZEKmain::bouquetDown)
      .def("keyUp", &ZEKmain::keyUp)
      .def("keyDown", &ZEKmain::keyDown)
      .def("start_animate", &ZEKmain::start_animate, "text")
      .def("sleep_animate", &ZEKmain::sleep_animate, "sec"_a = 1, "text"_a = "")
      .def("animate_text", &ZEKmain::animate_text, "vrti"_a = false, "text"_a = "")
      .def("renameItem", &ZEKmain::renameItem)
      .def("renameReturn", &ZEKmain::renameReturn, "vrati")
      .def("mk_dir", &ZEKmain::mk_dir)
      .def("makedirReturn", &ZEKmain::makedirReturn, "vrati")
      .def("mk_file", &ZEKmain::mk_file)
      .def("makeFileReturn", &ZEKmain::makeFileReturn, "vrati")
      .def("calculateSize", &ZEKmain::calculateSize)
      .def("doRefresh", &ZEKmain::doRefresh)
      .def("newRefresh", &ZEKmain::newRefresh, "seconds"_a = ZEKmain::kJobPollSeconds)
      .def("ok", &ZEKmain::ok)
      .def("onFileAction", &ZEKmain::onFileAction)
      .def("tryOpenMP", &ZEKmain::tryOpenMP, "noCreate"_a = false)
      .def("addFile", &ZEKmain::addFile, "file", "doPlay"_a = false, "naslov"_a = "")
      .def("_which_player", &ZEKmain::whichPlayer)
      .def("cancel", &ZEKmain::cancel)
      .def("About", &ZEKmain::About)
      .def("getPluginVersion", &ZEKmain::getPluginVersion)
      .def("Info", &ZEKmain::Info)
      .def("is_mounted_safe", &ZEKmain::is_mounted_safe, "path")
      .def("dajConfig", &ZEKmain::dajConfig)
      .def("writeKelo9rCloud", rclone::writeDefaultRemotes)
      .def("restartMe", &ZEKmain::restartMe)
      .def("config", &ZEKmain::config)
      .def("doCheckUpdate", &ZEKmain::doCheckUpdate)
      .def("askToUpdate", &ZEKmain::askToUpdate)
      .def("doUpdate", &ZEKmain::doUpdate, "callback"_a = py::Object())
      .def("extract", &ZEKmain::extract, "filename", "target")
      .def("run_after", &ZEKmain::run_after)
      .def("extractionClosed", &ZEKmain::extractionClosed, "result"_a = py::Object())
      .def("execute", execute, "cmd")
      .def("ZEKdialogFileInfoStart", &ZEKmain::ZEKdialogFileInfoStart, "filename", "useWebInfo",
           "extension")
      .def("ZEKdialogFileInfoStop", &ZEKmain::ZEKdialogFileInfoStop)
      .def("ZEKdialogArchiverViewerStart", &ZEKmain::ZEKdialogArchiverViewerStart, "filename",
           "mode")
      .def("ZEKdialogArchiverViewerStop", &ZEKmain::ZEKdialogArchiverViewerStop)
      .def("_ensure_rclone_fuse", rclone::ensureFuseCommand)
      .define();
}

}  // namespace zek::files
