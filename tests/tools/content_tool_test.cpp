// The content tool's and the test server's refusals, as a user meets them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/SilentListener.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kvl::test::Outcome;
using kvl::test::Shell;

const std::string kContent = std::string(KVL_BIN_DIR) + "/kvl-content";

class ContentToolTest : public ::testing::Test {
 protected:
  // Gives every test a source folder that can be installed, so a refusal comes from the arguments
  // and not from the content.
  void SetUp() override { tmp_.Write("src/LuaScript/start.lua", "print('hi')\n"); }
  std::string Path(const std::string& relative) const { return tmp_ / relative; }
  kvl::test::TempDir tmp_{"kvl-content-tool"};
};

TEST_F(ContentToolTest, RefusesWhatItCannotInstallWithTheReason) {
  // `args` reaches the shell unquoted, so spaces separate the arguments and the paths must contain
  // none.
  struct Case {
    const char* name;
    std::string args, says;
  } cases[] = {
      {"install inside the source", Path("src") + " " + Path("src/out"),
       "the install folder " + Path("src/out") + " lies inside the content folder " + Path("src")},
      {"the source itself", Path("src") + " " + Path("src"), "lies inside the content folder"},
      {"missing runtime", Path("src") + " " + Path("out") + " --runtime " + Path("no-runtime"),
       "no runtime folder " + Path("no-runtime")},
      {"missing source", Path("none") + " " + Path("out"), "no content folder " + Path("none")},
      {"unknown platform", Path("src") + " " + Path("out") + " --platform toaster", "unknown platform toaster"},
  };
  for (const Case& c : cases) {
    Outcome r = Shell(kContent + " install " + c.args);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
  }
  // Checked once after all the rows: since they share these output folders, a refused install that
  // created either one would show here.
  EXPECT_FALSE(fs::exists(Path("src/out")));
  EXPECT_FALSE(fs::exists(Path("out")));
}

TEST_F(ContentToolTest, SkipsSymbolicLinksWithAWarning) {
  tmp_.Write("elsewhere/secret.lua", "return 'outside'\n");
  // One link to a file and one to a folder, both leading outside the source, since each must be
  // skipped and reported by its own path.
  fs::create_symlink(Path("elsewhere/secret.lua"), Path("src/LuaScript/linked.lua"));
  fs::create_directory_symlink(Path("elsewhere"), Path("src/LuaScript/folder"));
  Outcome r = Shell(kContent + " install " + Path("src") + " " + Path("out"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("skipped symbolic link " + Path("src/LuaScript/linked.lua")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipped symbolic link " + Path("src/LuaScript/folder")), std::string::npos) << r.out;
  // A skipped link is a warning, not a failure: the regular file beside the links is still
  // installed.
  EXPECT_TRUE(fs::exists(Path("out/res/lua/LuaScript/start.lua")));
  EXPECT_FALSE(fs::exists(Path("out/res/lua/LuaScript/linked.lua")));
  EXPECT_FALSE(fs::exists(Path("out/res/lua/LuaScript/folder")));
}

TEST(GameServerTool, NamesThePortItCannotBind) {
  // Must live until the command has ended, because it is what keeps the port taken. The time limit
  // ends the server if it should manage to start after all.
  const kvl::test::SilentListener taken;
  const std::string port = taken.Port();
  Outcome r = Shell(std::string(KVL_BIN_DIR) + "/kvl-gameserver --port " + port + " --max-seconds 5");
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("cannot listen on 127.0.0.1 port " + port + ": Address already in use"), std::string::npos)
      << r.out;
}

}  // namespace
