/*
 * Makes a temporary folder of links with tool-friendly names, and removes it with its object.
 */
#include "main/plain_names.h"

#include <cstdlib>
#include <vector>

#include "python/interpreter.h"
#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"
#include "system/text.h"

namespace zek::files {

PlainNames::PlainNames(const std::string& parent) {
  std::string pattern = sys::joinPath(parent, ".zek-XXXXXX");
  // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy; `folder_`
  // is taken from that.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) sys::throwErrno(pattern);  // mode 0700: ours alone
  folder_ = name.data();
}

PlainNames::~PlainNames() {
  sys::attempt([&] { sys::removeTree(folder_); });
}

std::string PlainNames::add(const std::string& target, const std::string& name) const {
  std::string link = sys::joinPath(folder_, name);
  sys::makeLink(target, link);
  return link;
}

std::string PlainNames::addValidName(const std::string& target) const {
  // The caller must hold the interpreter, which is released while the link is made.
  return py::unlocked([&] { return add(target, sys::validText(sys::baseName(target))); });
}

}  // namespace zek::files
