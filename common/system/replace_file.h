// The one way in which a file gets new content: written beside it, synced, renamed over it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "system/file.h"

namespace zek::sys {

constexpr mode_t kOrdinaryFileMode = 0666;
constexpr mode_t kPrivateFileMode = 0600;

// New content for a file, which appears whole on commit() or not at all. The file keeps its mode
// and owner, a link is followed to its target, and a file that may not be written is refused.
// The draft is a hidden file beside it, named after it: one that an interrupted save left there
// goes, and while another save of the same file is under way this one fails with EBUSY.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, mode_t modeIfNew = kOrdinaryFileMode);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  void write(std::string_view bytes) { draft_.write(bytes); }
  const File& draft() const { return draft_; }
  void commit();

 private:
  File createDraft(mode_t modeIfNew) const;
  void takeOverModeAndOwner();

  std::string path_;  // as the caller and the errors name it
  std::string target_;
  std::optional<FileStatus> original_;
  std::string draftPath_;
  File draft_;
  bool committed_ = false;
};

void replaceFile(const std::string& path, std::string_view content,
                 mode_t modeIfNew = kOrdinaryFileMode);

// The draft of the file: hidden beside it, its name fixed by the file's, so that a save finds what
// an interrupted one left.
std::string draftPathOf(const std::string& target);

// Removes such a draft if no save holds it. One that a save holds gives EBUSY, named as `path`.
void removeAbandonedDraft(const std::string& draft, const std::string& path);

// For a draft that another program wrote: syncs it and renames it over whatever has that name.
void moveIntoPlace(const std::string& draft, const std::string& path);

// Replaces the file where that can be done, and otherwise writes into it: when its folder is not
// writable, its owner cannot be kept, it has several hard links, or it belongs to the kernel.
void replaceOrOverwriteFile(const std::string& path, std::string_view content);

}  // namespace zek::sys
