#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <thread>

#include "core/GameUtil.h"
#include "core/GameUtilFiles.h"
#include "platform/engine/Debug.h"
#include "support/TempDir.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class GameUtilFiles : public ::testing::Test {
 protected:
  std::string P(const std::string& rel) const { return dir + "/" + rel; }
  void Touch(const std::string& rel, const char* text = "x") const { std::ofstream(P(rel)) << text; }

  test::TempDir tmp{"kvl-files"};
  std::string dir = tmp.path();
};

TEST_F(GameUtilFiles, CreateDirectoryMakesTheParentOfAFile) {
  Touch("blocker");
  struct Case {
    std::string path;
    const char* madeFolder;  // null: nothing new
  } cases[] = {
      {P("a/b/c/file.txt"), "a/b/c"},
      {P("a/b/other.txt"), nullptr},  // parent exists now
      {P("d/e/"), "d/e"},            // a trailing "/" names the folder itself as parent
      {P("f/./g/h.bin"), "f/g"},
      {"bare-name.txt", nullptr},
  };
  for (const Case& c : cases) {
    auto before = std::distance(fs::recursive_directory_iterator(dir), {});
    GameUtil::CreateDirectory(c.path);
    auto after = std::distance(fs::recursive_directory_iterator(dir), {});
    if (c.madeFolder) EXPECT_TRUE(fs::is_directory(P(c.madeFolder))) << c.path;
    else EXPECT_EQ(after, before) << c.path;
    EXPECT_FALSE(fs::exists(c.path) && !fs::is_directory(c.path)) << "created the file itself: " << c.path;
  }
  EXPECT_FALSE(fs::exists("bare-name.txt"));
  EXPECT_EQ(fs::file_size(P("blocker")), 1u);
}

TEST_F(GameUtilFiles, CreateDirectoryRaisesWhatTheFileSystemRefuses) {
  Touch("blocker");
  EXPECT_THROW(GameUtil::CreateDirectory(P("blocker/sub/file")), std::system_error);
  EXPECT_THROW(GameUtil::CreateDirectory(""), ArgumentError);
}

TEST_F(GameUtilFiles, CreateDirectoryFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      try {
        GameUtil::CreateDirectory(P("x/y/z/w/f" + std::to_string(i)));
      } catch (...) {
        ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(fs::is_directory(P("x/y/z/w")));
}

TEST_F(GameUtilFiles, DeleteFileRemovesOnlyExistingFiles) {
  Touch("file");
  Touch("target");
  fs::create_directory(P("folder"));
  fs::create_symlink(P("target"), P("link"));
  fs::create_symlink(P("nowhere"), P("dangling"));
  struct Case {
    std::string path;
    bool gone;
  } cases[] = {
      {P("file"), true},
      {P("file"), true},     // already gone: nothing happens
      {P("missing"), true},
      {P("folder"), false},  // folders are not files
      {P("link"), true},     // the link goes, its target stays
      {P("dangling"), false},
      {"", true},
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(GameUtil::DeleteFile(c.path)) << c.path;
    std::error_code ec;
    bool present = fs::symlink_status(c.path, ec).type() != fs::file_type::not_found;
    EXPECT_EQ(present, !c.gone) << c.path;
  }
  EXPECT_TRUE(fs::exists(P("target")));
}

// The free-space rule over a scripted drive table.
class FreeSpace : public ::testing::Test {
 protected:
  gameutil::FreeSpaceQuery Query() {
    return [this](const std::string& root) -> std::uint64_t {
      asked.push_back(root);
      auto it = free.find(root);
      if (it == free.end()) throw std::system_error(EIO, std::generic_category(), "free space of " + root);
      return it->second;
    };
  }
  std::vector<base::Drive> drives = {{"/", "", ""}, {"/Mnt/Data", "", ""}, {"/mnt/data", "", ""}, {"/srv", "", ""}};
  std::map<std::string, std::uint64_t> free = {{"/", 1000}, {"/Mnt/Data", 5}, {"/mnt/data", 500}};
  std::vector<std::string> asked;
};

TEST_F(FreeSpace, ComparesSizeWithTheMatchingDrive) {
  struct Case {
    const char* root;
    std::int64_t size;
    bool enough;
  } cases[] = {
      {"/", 999, true},          {"/", 1000, false},        {"/", 0, true},
      {"/", -1, true},           {"/", INT64_MIN, true},    {"/mnt/data", 499, true},  // the last match counts
      {"/mnt/data", 500, false}, {"/none", 0, false},       {"/none", INT_MAX, false},
      {"/none", -5, true},       {"/MNT/DATA", 0, false},  // roots compare lower-cased
  };
  for (const Case& c : cases)
    EXPECT_EQ(gameutil::HasFreeSpace(c.size, c.root, drives, Query()), c.enough) << c.root << " " << c.size;
  asked.clear();
  gameutil::HasFreeSpace(1, "/mnt/data", drives, Query());
  EXPECT_EQ(asked, (std::vector<std::string>{"/Mnt/Data", "/mnt/data"}));
}

TEST_F(FreeSpace, FailedQueryLogsAndAnswersTrue) {
  std::vector<std::pair<engine::LogType, std::string>> lines;
  engine::Debug::set_muted(true);
  auto hook = engine::Debug::AddLogHook(
      [&](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(t, m); });
  bool answer = gameutil::HasFreeSpace(INT64_MAX, "/srv", drives, Query());
  engine::Debug::RemoveLogHook(hook);
  engine::Debug::set_muted(false);
  EXPECT_TRUE(answer);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, engine::LogType::Log);
  EXPECT_THAT(lines[0].second, HasSubstr("system_error"));
  EXPECT_THAT(lines[0].second, HasSubstr("free space of /srv"));
}

TEST_F(FreeSpace, WithoutAMatchingDriveTheFolderItselfAnswers) {
  free["/work/game"] = 300;
  EXPECT_TRUE(gameutil::HasFreeSpace(299, "/", {{"/proc", "", ""}}, Query(), "/work/game"));
  EXPECT_FALSE(gameutil::HasFreeSpace(300, "/", {{"/proc", "", ""}}, Query(), "/work/game"));
  EXPECT_EQ(asked, (std::vector<std::string>{"/work/game", "/work/game"}));
  asked.clear();
  EXPECT_TRUE(gameutil::HasFreeSpace(999, "/", drives, Query(), "/work/game"));  // a matching drive wins
  EXPECT_EQ(asked, (std::vector<std::string>{"/"}));
}

// The real call, on whatever the machine mounts: the current folder's own file system
// answers when the mount table holds nothing above it.
TEST_F(FreeSpace, RealCallAnswersForTheCurrentFolder) {
  EXPECT_TRUE(GameUtil::CheckFreeSpace(-1));
  EXPECT_TRUE(GameUtil::CheckFreeSpace(0));
  EXPECT_EQ(GameUtil::CheckFreeSpace(), GameUtil::CheckFreeSpace(100000000));
  // A real query of a missing drive fails and so answers true.
  engine::Debug::set_muted(true);
  EXPECT_TRUE(gameutil::HasFreeSpace(INT64_MAX, "/no/such/drive", {{"/no/such/drive", "", ""}}));
  engine::Debug::set_muted(false);
}

}  // namespace
}  // namespace kvl
