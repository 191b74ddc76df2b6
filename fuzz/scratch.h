// Files for the targets whose parsers read a path: in a folder of this process alone, in memory
// where the system has a place for it, since the pictures are synced to their medium.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "system/file.h"

namespace zek::fuzz {

class ScratchFolder {
 public:
  ScratchFolder() : path_(made()) {}
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // Empties the folder and puts one file of this name into it.
  std::string holding(const std::string& name, std::string_view content) const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::filesystem::remove_all(entry);
    }
    std::string path = path_ + "/" + name;
    sys::createFile(path, content);
    return path;
  }

  // The names in the folder.
  std::size_t count() const {
    const std::filesystem::directory_iterator entries(path_);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
  }

 private:
  static std::string made() {
    const std::filesystem::path memory = "/dev/shm";
    const auto parent =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "zek-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("no scratch folder",
                                              std::error_code(errno, std::generic_category()));
    return pattern;
  }

  std::string path_;
};

inline const ScratchFolder& scratch() {
  static const ScratchFolder folder;
  return folder;
}

}  // namespace zek::fuzz
