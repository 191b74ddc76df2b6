// The settings that the screen starts with, and the folders that it leaves for the next time.
#include <algorithm>
#include <array>

#include "main/browser/zekmain.h"
#include "main/logic/encoding.h"
#include "main/rclone.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/mounts.h"

namespace zek::files {
namespace {

bool flagOr(bool fallback, const char* key) {
  return sys::resultOr(fallback, [&] { return setting(key).value().isTrue(); });
}

// Under these an unmounted disk leaves an empty folder, which lies in the receiver's flash.
bool needsMount(const std::string& folder) {
  constexpr std::array kMountRoots{"/media/", "/mnt/", "/net/", "/run/"};
  return std::ranges::any_of(kMountRoots,
                             [&](const char* root) { return folder.starts_with(root); });
}

// None, the list of storage devices, in place of a folder that cannot be used.
OptionalText startFolder(const char* key) {
  auto folder = sys::resultOr<OptionalText>(
      "/home/root/", [&] { return setting(key).getValue().as<OptionalText>(); });
  const bool usable = folder && (!needsMount(*folder) || ZEKmain::is_mounted_safe(folder)) &&
                      py::unlocked([&] { return sys::isFolder(*folder); });
  return usable ? folder : std::nullopt;
}

}  // namespace

void ZEKmain::dajConfig() {
  // A screen whose making fails leaves the first image refusing every screen until a restart, so
  // a remote that cannot be mounted is only told of, once the screen is shown.
  const OptionalText failure = sys::failureOf(rclone::mountRemotes);
  if (failure) py::print(pluginName() + " - failed to mount the cloud remotes: " + *failure);
  mountFailure = failure;
  savesFolders = flagOr(true, "savePositonOnList");
  mountTimeout = sys::resultOr<py::Object>("10", [] { return setting("MountTimeout").value(); });
  leftStart = startFolder("LeftPath");
  rightStart = startFolder("RightPath");
  truncatesPaths = flagOr(false, "truncatePath");
}

void ZEKmain::storeFolders() {
  savesFolders = flagOr(true, "savePositonOnList");
  if (!*savesFolders) return;
  // A setting that is not UTF-8 would make every later save of the receiver's settings fail, and
  // one with a line end would set other settings of the receiver at its next start.
  const auto storable = [](OptionalText folder) {
    if (folder) *folder = nearestStorableFolder(*folder);
    return folder;
  };
  // The screen opens without these settings, so it must be able to close without them.
  const auto failure = sys::failureOf([&] {
    setting("RightPath").setValue(storable(list_right->getCurrentDirectory()));
    setting("LeftPath").setValue(storable(list_left->getCurrentDirectory()));
    setting("LeftPath").save();
    setting("RightPath").save();
  });
  if (failure) py::print(pluginName() + " - failed to save the folders: " + *failure);
}

void ZEKmain::config() { session->open("ZEKconfig"); }

bool ZEKmain::is_mounted_safe(const py::Object& path) {
  return sys::resultOr(false, [&] {
    const auto folder = path.as<std::string>();
    return folder == "/" || (!folder.empty() && sys::liesOnMount(folder, sys::mountPoints()));
  });
}

}  // namespace zek::files
