/*
 * Exercises the file helpers in a temporary folder made afresh for each test: round trips,
 * existence checks, error text and the refusal to create through a symbolic link. Failures are
 * expected as std::system_error.
 */
#include "platform/base/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "support/TempDir.h"

namespace kvl::base {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // Declared before root, whose initialiser reads its path.
  kvl::test::TempDir tmp{"kvl-files"};
  std::string root = tmp.path();
};

TEST_F(FilesTest, WholeFilesRoundTripAnyBytes) {
  // The explicit length 11 keeps the bytes after the embedded NUL, where the plain literal would
  // stop at "nul"; 3 << 20 makes 3 MiB.
  const std::string cases[] = {"", "text", std::string("nul\0inside\xff", 11), std::string(3 << 20, 'x')};
  for (const std::string& data : cases) {
    WriteFile(root + "/f", data);
    EXPECT_EQ(ReadFile(root + "/f"), data);
  }
}

TEST_F(FilesTest, ExistenceTellsFilesFromFolders) {
  MakeDirs(root + "/a/b/c");
  MakeDirs(root + "/a/b/c");  // existing: fine
  WriteFile(root + "/a/file", "x");
  struct Case {
    std::string path;
    bool file, dir;
  } cases[] = {
      {root + "/a/b/c", false, true},
      {root + "/a/file", true, false},
      {root + "/missing", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(DirExists(c.path), c.dir) << c.path;
  }
}

TEST_F(FilesTest, FailuresNameThePath) {
  // A regular file in the way, so that MakeDirs cannot create a folder below it.
  WriteFile(root + "/file", "x");
  struct Case {
    std::function<void()> call;
    std::string path;
  } cases[] = {
      {[&] { ReadFile(root + "/missing"); }, root + "/missing"},
      {[&] { WriteFile(root + "/no/dir/f", "x"); }, root + "/no/dir/f"},
      {[&] { MakeDirs(root + "/file/sub"); }, root + "/file/sub"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no failure for " << c.path;
    } catch (const std::system_error& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.path));
    }
  }
}

TEST_F(FilesTest, CreatingNeverWritesThroughALink) {
  WriteFile(root + "/target", "keep");
  fs::create_symlink(root + "/target", root + "/link");
  // Following the link here would have emptied the target; the next read shows that it was not
  // touched.
  EXPECT_THROW(File(root + "/link", File::Mode::CreateTruncate), std::system_error);
  EXPECT_EQ(ReadFile(root + "/target"), "keep");
  EXPECT_EQ(ReadFile(root + "/link"), "keep");  // reading follows it
}

}  // namespace
}  // namespace kvl::base
