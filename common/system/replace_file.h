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

// What a save makes of a link at the file's name.
enum class AtLink {
  // Saves into the file that it leads to: the one that the user opened and edits.
  follow,
  // Puts the file in the link's place, as a rename over it does. For what the modules make anew
  // beside the user's files (a report, a subtitle, a download, a picture): on a stick or a share
  // that someone prepared, a link at such a name would lead the write into any file, a login
  // shell's profile say.
  replace,
};

// New content for a file, which appears whole on commit() or not at all. The file keeps its mode
// and owner, a link is followed or replaced as `atLink` says, and a file that may not be written
// is refused. The draft is a hidden file beside it, named after it: one that an interrupted save
// left there goes, and while another save of the same file is under way this one fails with EBUSY.
class FileReplacement {
 public:
  FileReplacement(std::string path, AtLink atLink, mode_t modeIfNew = kOrdinaryFileMode);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  void write(std::string_view bytes) { draft_.write(bytes); }
  const File& draft() const { return draft_; }

  // Once the new content has its place, this succeeds: what closing can still report changes
  // nothing of content that was synced before.
  void commit();

 private:
  File createDraft(mode_t modeIfNew) const;
  void takeOverModeAndOwner(const FileStatus& original);

  std::string path_;  // as the caller and the errors name it
  std::string target_;
  std::optional<FileStatus> original_;
  std::string draftPath_;
  File draft_;
  bool committed_ = false;
};

// The file that the user keeps, such as a setting: a link at its name leads to it.
void replaceFile(const std::string& path, std::string_view content,
                 mode_t modeIfNew = kOrdinaryFileMode);

// A file that the modules make anew: whatever has its name is replaced, a link included.
void writeNewFile(const std::string& path, std::string_view content,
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
