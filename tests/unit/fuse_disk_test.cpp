// Renames on a real exFAT disk through FUSE, as receivers without the kernel's driver mount one:
// there the spellings of one name that differ in case stat as two files, each with an inode
// number of its own. tests/fuse-disk makes such a disk and runs these on it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "system/errors.h"
#include "system/file_system.h"
#include "system/path.h"

namespace zek::sys {
namespace {

class OnExfatThroughFuse : public testing::Test {
 protected:
  using Names = std::vector<std::string>;

  void SetUp() override {
    const char* disk = std::getenv("ZEK_EXFAT_FOLDER");
    if (disk == nullptr)
      GTEST_SKIP() << "needs an exFAT disk through FUSE: tests/fuse-disk makes one";
    folder_ = joinPath(disk, "scratch");
    std::filesystem::create_directory(folder_);
  }

  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::string path(const std::string& name) const { return joinPath(folder_, name); }

  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }

  std::string read(const std::string& name) const {
    std::ostringstream content;
    content << std::ifstream(path(name), std::ios::binary).rdbuf();
    return content.str();
  }

  Names names() const {
    Names found = listFolder(folder_);
    std::ranges::sort(found);
    return found;
  }

  ino_t inode(const std::string& name) const {
    struct stat status = {};
    EXPECT_EQ(::lstat(path(name).c_str(), &status), 0) << name;
    return status.st_ino;
  }

 private:
  std::string folder_;
};

TEST_F(OnExfatThroughFuse, ARenameMayChangeOnlyTheCase) {
  for (const auto& [from, to] : std::to_array<std::pair<const char*, const char*>>({
           {"film.mkv", "Film.mkv"},
           {"čaj.txt", "ČAJ.txt"},
       })) {
    write(from, from);
    ASSERT_NE(inode(from), inode(to)) << "the disk gives each spelling an inode of its own";
    renameItem(path(from), path(to));
    EXPECT_EQ(names(), Names{to});
    EXPECT_EQ(read(to), from);
    std::filesystem::remove(path(to));
  }
}

TEST_F(OnExfatThroughFuse, ARenameNeverTakesTheNameOfAnotherItem) {
  write("a.mkv", "first");
  write("b.mkv", "second");
  try {
    renameItem(path("a.mkv"), path("B.MKV"));
    ADD_FAILURE() << "renamed onto another item";
  } catch (const OsError& error) {
    EXPECT_EQ(error.number(), EEXIST);
  }
  EXPECT_EQ(names(), (Names{"a.mkv", "b.mkv"}));
  EXPECT_EQ(read("b.mkv"), "second");
}

}  // namespace
}  // namespace zek::sys
