// Links that give files names which every tool and host call takes as they stand.
#pragma once

#include <string>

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

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace zek::files
