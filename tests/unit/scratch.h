/*
 * Moves each test into a fresh folder, where relative paths given to `write` and `names` resolve,
 * and removes it afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/file_system.h"

namespace zek {

// Runs each test in an empty folder on the box's disk of 1 MiB.
class InScratchFolder : public testing::Test {
 protected:
  using Names = std::vector<std::string>;

  void SetUp() override {
    // False if the folder already exists, so leftovers fail the test before its body runs.
    ASSERT_TRUE(std::filesystem::create_directory(kFolder));
    std::filesystem::current_path(kFolder);
  }

  void TearDown() override {
    std::filesystem::current_path("/");
    // A test may have taken rights away, without which remove_all could not empty the folder.
    std::filesystem::permissions(kFolder, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(kFolder);
  }

  static void write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  static Names names() {
    Names found = sys::listFolder(".");
    std::ranges::sort(found);
    return found;
  }

 private:
  static constexpr const char* kFolder = "/media/usb/scratch";
};

}  // namespace zek
