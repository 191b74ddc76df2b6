#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

#include "system/errors.h"
#include "system/file.h"
#include "system/replace_file.h"
#include "system/text.h"
#include "tests/unit/scratch.h"

namespace {
enum class Disk { ordinary, ignoresCase, lacksTheFlag };
Disk disk = Disk::ordinary;
bool cutAfterARename = false;  // the power fails as soon as a rename has been done
constexpr int kCutShort = 99;
bool failNextClose = false;        // the descriptor goes, but close reports an error
std::string swappedBeforeListing;  // the folder that becomes a link just before it is listed
constexpr const char* kSwapTarget = "/media/usb/scratch/outside";

bool spelledAlike(const std::string& one, const std::string& other) {
  return zek::sys::lowerCase(one) == zek::sys::lowerCase(other);
}
}  // namespace

// Stands in for the C library's, to act out file systems that the box cannot mount. On the disk
// that ignores case, a test makes another spelling of a name a hard link of its item, so that the
// spelling finds the item as it would there; a rename of the name takes such links along.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept {
  using namespace zek::sys;
  const auto isTaken = [&](const std::string& name) { return spelledAlike(name, to); };
  const bool taken = disk == Disk::ignoresCase && std::ranges::any_of(listFolder("."), isTaken);
  if (taken || disk == Disk::lacksTheFlag) {
    errno = taken ? EEXIST : EINVAL;
    return -1;
  }
  if (::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags) != 0) return -1;
  if (disk == Disk::ignoresCase) {
    for (const std::string& name : listFolder(".")) {
      if (spelledAlike(name, from)) ::unlink(name.c_str());
    }
  }
  if (cutAfterARename) ::_exit(kCutShort);
  return 0;
}

// A network share's close can report a failure that came too late for fsync.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int close(int descriptor) {
  const auto result = static_cast<int>(::syscall(SYS_close, descriptor));
  if (result != 0 || !failNextClose) return result;
  failNextClose = false;
  errno = EIO;
  return -1;
}

namespace {

// Another process swaps the folder for a link to another one, between the walk's look at it and
// its listing.
void swapIfDue(const std::string& folder) {
  if (swappedBeforeListing.empty()) return;
  zek::sys::FileStatus due{};
  zek::sys::FileStatus given{};
  if (::lstat(swappedBeforeListing.c_str(), &due) != 0 || ::stat(folder.c_str(), &given) != 0 ||
      due.st_ino != given.st_ino) {
    return;
  }
  const std::string moved = swappedBeforeListing + ".moved";
  if (::rename(swappedBeforeListing.c_str(), moved.c_str()) == 0 &&
      ::symlink(kSwapTarget, swappedBeforeListing.c_str()) == 0) {
    swappedBeforeListing.clear();
  }
}

template <class Function>
Function* libraryOwn(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));  // NOLINT
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" DIR* opendir(const char* path) {
  swapIfDue(path);
  return libraryOwn<DIR*(const char*)>("opendir")(path);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" DIR* fdopendir(int descriptor) {
  swapIfDue("/proc/self/fd/" + std::to_string(descriptor));
  return libraryOwn<DIR*(int)>("fdopendir")(descriptor);
}

namespace zek::sys {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMoreThanTheDisk = 2 << 20;

class Files : public InScratchFolder {
 protected:
  ~Files() override { disk = Disk::ordinary; }
};

TEST_F(Files, ReplacementKeepsTheModeAndFollowsLinks) {
  write("real", "old");
  fs::permissions("real", fs::perms(0751));
  fs::create_symlink("real", "link");
  fs::create_symlink("unborn", "dangling");

  replaceFile("link", "new");
  replaceFile("dangling", "secret", kPrivateFileMode);

  EXPECT_EQ(readFile("real"), "new");
  EXPECT_EQ(fs::status("real").permissions(), fs::perms(0751));
  EXPECT_EQ(fs::status("unborn").permissions(), fs::perms(0600));
  EXPECT_TRUE(fs::is_symlink("link") && fs::is_symlink("dangling"));
  EXPECT_EQ(names(), (Names{"dangling", "link", "real", "unborn"}));
}

// A report, a subtitle or a picture beside a user's file, where someone may have put a link.
TEST_F(Files, ANewFileReplacesALinkAtItsName) {
  write("profile", "keep");
  fs::create_directory("folder");
  write("report", "old");
  fs::permissions("report", fs::perms(0640));
  const std::vector<std::pair<std::string, std::string>> planted{
      {"to-file", "profile"}, {"to-nothing", "unborn"}, {"to-folder", "folder"}};
  for (const auto& [name, target] : planted) fs::create_symlink(target, name);

  for (const auto& [name, target] : planted) writeNewFile(name, "new " + name);
  writeNewFile("report", "new report");
  FileReplacement streamed("to-file", AtLink::replace);
  streamed.write("streamed");
  streamed.commit();

  for (const auto& [name, target] : planted) {
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    if (name != "to-file") {
      EXPECT_EQ(readFile(name), "new " + name);
    }
  }
  EXPECT_EQ(readFile("to-file"), "streamed");
  EXPECT_EQ(readFile("profile"), "keep");
  EXPECT_EQ(readFile("report"), "new report");
  EXPECT_EQ(fs::status("report").permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::is_empty("folder"));
  EXPECT_EQ(names(), (Names{"folder", "profile", "report", "to-file", "to-folder", "to-nothing"}));
}

TEST_F(Files, ASaveThatHasTakenPlaceIsToldAsDone) {
  write("film", "old");
  FileReplacement replacement("film", AtLink::follow);
  replacement.write("new");
  failNextClose = true;
  EXPECT_NO_THROW(replacement.commit());
  EXPECT_FALSE(failNextClose);
  EXPECT_EQ(readFile("film"), "new");
  EXPECT_EQ(names(), Names{"film"});
}

TEST_F(Files, RemovingATreeNeverLeavesIt) {
  fs::create_directories("outside/kept");
  write("outside/secret", "keep");
  fs::create_directories("tree/inner/deeper");
  write("tree/inner/deeper/file", "");
  write("tree/file", "");
  fs::create_symlink("../outside", "tree/link");
  fs::create_symlink(kSwapTarget, "linked-tree");

  removeTree("linked-tree");
  removeTree("tree/file");
  removeTree("tree/missing");
  removeTree("tree");
  EXPECT_EQ(names(), Names{"outside"});

  fs::create_directories("tree/inner");
  write("tree/inner/file", "");
  swappedBeforeListing = "/media/usb/scratch/tree/inner";
  attempt([] { removeTree("tree"); });
  EXPECT_TRUE(swappedBeforeListing.empty()) << "the walk never listed the folder";
  EXPECT_EQ(readFile("outside/secret"), "keep");
  EXPECT_TRUE(fs::is_directory("outside/kept"));
}

TEST_F(Files, AFullDiskCostsNothing) {
  const std::string tooMuch(kMoreThanTheDisk, 'x');
  write("single", "old");
  write("linked", "old");
  fs::create_hard_link("linked", "twin");

  EXPECT_THROW(replaceOrOverwriteFile("single", tooMuch), OsError);
  EXPECT_THROW(replaceOrOverwriteFile("linked", tooMuch), OsError);
  EXPECT_THROW(createFile("fresh", tooMuch), OsError);

  EXPECT_EQ(readFile("single"), "old");
  EXPECT_EQ(readFile("linked"), "old");
  EXPECT_EQ(names(), (Names{"linked", "single", "twin"}));
}

TEST_F(Files, TheDraftOfAnInterruptedSaveGoesWithTheNextSave) {
  write(".zek-draft", "another's");
  for (const std::string& name : {std::string("film"), std::string(NAME_MAX, 'n')}) {
    write(name, "old");
    const pid_t child = ::fork();
    if (child == 0) {
      FileReplacement killed(name, AtLink::follow);
      killed.write("half");
      ::_exit(0);  // as if killed: nothing is cleaned up
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_EQ(names().size(), 3U);

    replaceFile(name, "new");
    EXPECT_EQ(readFile(name), "new");
    EXPECT_EQ(names(), (Names{".zek-draft", name}));
    fs::remove(name);
  }
}

TEST_F(Files, ASaveUnderWayKeepsItsDraft) {
  write("film", "old");
  FileReplacement first("film", AtLink::follow);
  first.write("first");
  try {
    replaceFile("film", "second");
    ADD_FAILURE() << "two saves of one file at once";
  } catch (const OsError& error) {
    EXPECT_EQ(error.number(), EBUSY);
  }
  first.commit();
  EXPECT_EQ(readFile("film"), "first");
  EXPECT_EQ(names(), Names{"film"});
}

TEST_F(Files, WhatCannotBeReplacedIsOverwritten) {
  write("linked", "rather long");
  write("single", "old");
  fs::create_hard_link("linked", "twin");
  replaceOrOverwriteFile("linked", "short");
  EXPECT_EQ(readFile("twin"), "short");

  fs::permissions(".", fs::perms(0555));
  EXPECT_THROW(replaceFile("single", "longer"), OsError);
  replaceOrOverwriteFile("single", "longer");
  EXPECT_EQ(readFile("single"), "longer");

  replaceOrOverwriteFile("/proc/self/comm", "renamed");
  EXPECT_EQ(readFile("/proc/self/comm"), "renamed\n");
}

TEST_F(Files, AReadOnlyFileStaysThoughItsFolderIsWritable) {
  write("locked", "old");
  fs::permissions("locked", fs::perms(0444));
  EXPECT_THROW(replaceOrOverwriteFile("locked", "new"), OsError);
  EXPECT_EQ(readFile("locked"), "old");
}

TEST_F(Files, ARenameNeverReplacesAnotherItem) {
  write("a", "first");
  write("b", "second");
  fs::create_hard_link("a", "twin");
  fs::create_symlink("nowhere", "dangling");
  for (const Disk kind : {Disk::ordinary, Disk::ignoresCase, Disk::lacksTheFlag}) {
    disk = kind;
    for (const char* taken : {"b", "twin", "dangling"})
      EXPECT_THROW(renameItem("a", taken), OsError);
    renameItem("a", "a");
    EXPECT_EQ(names(), (Names{"a", "b", "dangling", "twin"}));
    EXPECT_EQ(readFile("b"), "second");
  }
}

TEST_F(Files, ARenameMayChangeOnlyTheCase) {
  write("film", "");
  fs::create_hard_link("film", "Film");  // the new spelling finds the item
  disk = Disk::ignoresCase;
  renameItem("film", "Film");
  EXPECT_EQ(names(), Names{"Film"});

  disk = Disk::ordinary;
  write("film", "another");
  EXPECT_THROW(renameItem("Film", "film"), OsError);
  EXPECT_EQ(names(), (Names{"Film", "film"}));
}

// Stepping aside takes two renames, and a power cut between them leaves the item under a hidden
// name. Where the new name is another item's, the rename is refused before it takes a step.
TEST_F(Files, ARenameOntoAnotherSpellingsItemTakesNoStep) {
  write("abc", "first");
  write("ABC", "second");
  const pid_t child = ::fork();
  if (child == 0) {
    cutAfterARename = true;
    try {
      renameItem("abc", "ABC");
    } catch (const OsError& error) {
      ::_exit(error.number());
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EEXIST) << "status " << status;
  EXPECT_EQ(names(), (Names{"ABC", "abc"}));
  EXPECT_EQ(readFile("abc"), "first");
}

// Each without opening it, so that a FIFO that nothing writes cannot block the test.
TEST_F(Files, OnlyARegularFileOrNothingIsLeftToWhoeverOpensIt) {
  write("file", "content");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  ASSERT_EQ(::symlink("pipe", "link"), 0);
  fs::create_directory("folder");
  const auto cases = std::to_array<std::pair<const char*, int>>(
      {{"file", 0}, {"missing", 0}, {"pipe", EINVAL}, {"link", EINVAL}, {"folder", EISDIR}});
  for (const auto& [name, refusal] : cases) {
    int number = 0;
    try {
      refuseIrregular(name);
    } catch (const OsError& error) {
      number = error.number();
    }
    EXPECT_EQ(number, refusal) << name;
  }
}

}  // namespace
}  // namespace zek::sys
