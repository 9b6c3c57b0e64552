/*
 * Gives each test its own directory under the system temp directory, named from the running test's
 * suite, its name and the process id. The directory is emptied on creation and deleted with the
 * object, and the write helpers create any parent directories they need.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace support {

// A directory of its own for each test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    // Must be constructed while a test is running, because the current test's info is dereferenced
    // here.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() / ("mascot-" + std::string(info->test_suite_name()) + "-" +
                                                      info->name() + "-" + std::to_string(::getpid()));
    // Clearing first removes anything left behind by an earlier run with the same test and pid, so
    // every test starts with an empty directory.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string root() const { return path_.string(); }
  std::string path(const std::string& relative) const { return (path_ / relative).string(); }
  std::string write(const std::string& relative, const std::string& data) const {
    auto full = path_ / relative;
    // Parents are created first, so a relative path such as "a/b/c.txt" can be written into an
    // empty directory.
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return full.string();
  }
  std::string write(const std::string& relative, const std::vector<std::uint8_t>& data) const {
    return write(relative, std::string(data.begin(), data.end()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace support
