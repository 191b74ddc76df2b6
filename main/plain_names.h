// Links that give files names which every tool and host call takes as they stand.
#pragma once

#include <string>

#include "main/logic/encoding.h"
#include "python/handle.h"

namespace zek::files {

// A private folder of links, removed with the object. The files that they point to stay.
class PlainNames {
 public:
  explicit PlainNames(const std::string& parent = "/tmp");
  PlainNames(const PlainNames&) = delete;
  PlainNames& operator=(const PlainNames&) = delete;
  ~PlainNames();

  // The path of a new link `name` to `target`.
  std::string add(const std::string& target, const std::string& name) const;

  // A link to the file under its own name made valid.
  std::string addValidName(const std::string& target) const;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

// Where the host can reach a file: at its path when that is UTF-8, which the host alone takes;
// else through a link in a new folder, which `keeper`, an attribute, holds in place of its last.
template <class Keeper>
std::string reachableByHost(const std::string& path, Keeper& keeper) {
  if (isUtf8(path)) return path;
  const auto links = py::Boxed<PlainNames>::make();
  keeper = links;
  return links.value().addValidName(path);
}

}  // namespace zek::files
