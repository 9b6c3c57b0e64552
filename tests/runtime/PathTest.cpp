/*
 * Checks three helpers of runtime::Path. directory cuts at the last slash or backslash.
 * makeAbsolute prefixes the working directory without normalising dots or links. programPath names
 * the running executable.
 */
#include "runtime/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/ScratchDir.h"

using runtime::Path;

namespace {

TEST(Path, DirectoryIsEverythingBeforeTheLastSeparator) {
  struct Case {
    const char* path;
    const char* directory;
  };
  // Both separators count and the last one wins, so a/b\c cuts at the backslash. A trailing
  // separator is dropped, and a root-level or separator-less path gives empty.
  const Case cases[] = {
      {"/opt/zelvic/zelvic", "/opt/zelvic"}, {"C:\\Games\\Zelvic.exe", "C:\\Games"},
      {"a/b\\c", "a/b"},                      {"dir/", "dir"},
      {"/zelvic", ""},                         {"zelvic", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Path::directory(c.path), c.directory);
  }
}

TEST(Path, MakeAbsoluteJoinsToTheWorkingDirectoryWithoutResolving) {
  support::ScratchDir dir;
  // The working directory is entered through a symlink, so the expected prefix is read back from
  // current_path, which reports it resolved.
  std::filesystem::create_directory_symlink(dir.root(), dir.path("link"));
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path("link"));
  // The working directory as the system reports it (links in it resolved).
  std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(Path::makeAbsolute("font/k8x12L.ttf"), here + "/font/k8x12L.ttf");
  EXPECT_EQ(Path::makeAbsolute("../x/./y"), here + "/../x/./y");
  EXPECT_EQ(Path::makeAbsolute(""), here);
  std::filesystem::current_path(cwd);
  // An already absolute path is returned unchanged, even when it does not exist.
  EXPECT_EQ(Path::makeAbsolute("/no/such/link/../file"), "/no/such/link/../file");
}

TEST(Path, ProgramPathIsTheRunningExecutable) {
  std::string path = Path::programPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  // /proc/self/exe is the Linux link to the running binary.
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
