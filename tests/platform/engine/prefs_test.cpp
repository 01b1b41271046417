// Preferences kept in the persistent folder across players (one player stands for one
// run of the process).
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "EngineTestUtil.h"
#include "platform/engine/standin/Values.h"
#include "support/TempDir.h"

namespace kvl::engine::test {
namespace {

namespace fs = std::filesystem;
using standin::PlayerPrefs;
using ::testing::HasSubstr;
using ::testing::Not;

// Reads the raw bytes, with no newline conversion, so the result can be compared exactly with what
// was written. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one player after another over the same temporary folder, so a value can reach a later run
// only through the file in it.
class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() { Run(); }
  // Ends the current run the way the player does (shut-down, then reset) and starts the next.
  void Run(RuntimePlatform persona = RuntimePlatform::WindowsPlayer) {
    // The old player must be gone before the next is made: a plain assignment would build the new
    // one first and shut the old one down after it. It must also go before the persona changes
    // below, so that its last write lands in its own persona's file.
    player.reset();
    player = std::make_unique<Player>(PlayerOptions{.virtualClock = true});
    Application::set_persistentDataPath(dir.path() + "/persistent");
    Application::set_platform(persona);
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& l : log.OfType(LogType::Warning)) out.push_back(l.message);
    return out;
  }
  // Asked for anew at each use, because the path follows the persona that the latest Run set.
  std::string File() const { return PlayerPrefs::FilePath(); }

  // Members are destroyed in reverse order, so the last player shuts down while the log and the
  // folder still exist.
  kvl::test::TempDir dir{"kvl-prefs"};
  LogCapture log;
  std::unique_ptr<Player> player;
};

TEST_F(PrefsTest, ValuesKeepTheirKindsAcrossRuns) {
  EXPECT_EQ(File(), dir.path() + "/persistent/PlayerPrefs-WindowsPlayer.json");
  PlayerPrefs::SetInt("lan", -7);
  // Compared exactly after the reload, so the file has to keep enough digits to give back the same
  // float.
  PlayerPrefs::SetFloat("volume", 0.1f);
  // JSON has no number for infinity or NaN, so these two cannot be written as plain numbers.
  PlayerPrefs::SetFloat("far", std::numeric_limits<float>::infinity());
  PlayerPrefs::SetFloat("odd", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetString("account", "舰长 \"Ahmad\"\n");
  PlayerPrefs::SetString("gone", "x");
  PlayerPrefs::DeleteKey("gone");
  // Setting a key with another kind must drop the old value: a file that holds one key under two
  // kinds counts as damaged.
  PlayerPrefs::SetInt("kind", 1);
  PlayerPrefs::SetString("kind", "now a text");
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("unsaved", 1);
  player->Shutdown();  // the quit writes what changed since the save
  Run();

  EXPECT_EQ(PlayerPrefs::GetInt("lan"), -7);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("far"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("odd")));
  EXPECT_EQ(PlayerPrefs::GetString("account"), "舰长 \"Ahmad\"\n");
  EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // A key of another kind reads as missing.
  EXPECT_EQ(PlayerPrefs::GetString("kind"), "now a text");
  EXPECT_EQ(PlayerPrefs::GetInt("kind", 5), 5);
  // There is no conversion between kinds: the stored int -7 does not come back as -7.0, the given
  // default does.
  EXPECT_EQ(PlayerPrefs::GetFloat("lan", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "default"), "default");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(PrefsTest, ARunWithoutSaveOrQuitLosesItsChangesAndAnUnchangedRunWritesNothing) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("a", 2);
  Player::Reset();  // a crash: no shut-down
  // The folder is set again after the reset, so that the next read finds the file saved above.
  Application::set_persistentDataPath(dir.path() + "/persistent");
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);

  const auto written = fs::last_write_time(File());
  // Moving the file's time back an hour makes a rewrite show, even where two writes in quick
  // succession would get the same time stamp.
  fs::last_write_time(File(), written - std::chrono::hours(1));
  Run();  // read only: the quit leaves the file alone
  EXPECT_EQ(fs::last_write_time(File()), written - std::chrono::hours(1));
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFileAtTheNextSave) {
  PlayerPrefs::SetString("s", "v");
  PlayerPrefs::Save();
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
  // DeleteAll clears the values in memory at once, while the file keeps them until the save below.
  EXPECT_THAT(ReadAll(File()), HasSubstr("\"v\""));
  PlayerPrefs::Save();
  EXPECT_THAT(ReadAll(File()), Not(HasSubstr("\"v\"")));
  Run();
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
}

TEST_F(PrefsTest, EachPersonaKeepsItsOwn) {
  PlayerPrefs::SetString("who", "desktop");
  Run(RuntimePlatform::Android);
  EXPECT_FALSE(PlayerPrefs::HasKey("who"));
  PlayerPrefs::SetString("who", "android");
  // Back to the default persona, whose file still holds the value written when the first run
  // ended.
  Run();
  EXPECT_EQ(PlayerPrefs::GetString("who"), "desktop");
  Run(RuntimePlatform::Android);
  EXPECT_EQ(PlayerPrefs::GetString("who"), "android");
  EXPECT_TRUE(fs::exists(dir.path() + "/persistent/PlayerPrefs-Android.json"));
}

TEST_F(PrefsTest, ADamagedFileReadsAsEmptyWithAWarningAndStaysUntilTheNextSave) {
  // Each text fails at a different check, from broken JSON to wrong structure, kinds and ranges.
  // 4294967296 is 2^32, which would turn into 0 if it were cut down to 32 bits.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"empty", ""},
      {"cut short", "{\"int\": {\"a\": 1"},
      {"not an object", "[1, 2]"},
      {"section not an object", "{\"int\": 3}"},
      {"text as int", "{\"int\": {\"a\": \"1\"}}"},
      {"int out of range", "{\"int\": {\"a\": 4294967296}}"},
      {"unknown section", "{\"bool\": {\"a\": true}}"},
      {"key of two kinds", "{\"int\": {\"a\": 1}, \"string\": {\"a\": \"x\"}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(fs::path(File()).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first read below. That read is what loads the file and logs the warning.
    std::ofstream(File(), std::ios::binary) << c.text;
    log.lines.clear();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], HasSubstr(File() + " is damaged"));
    Run();
    EXPECT_EQ(ReadAll(File()), c.text);  // the quit did not overwrite it
  }
  // The last damaged text is still in place and is read again by this new run.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::SetInt("a", 9);
  PlayerPrefs::Save();
  Run();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 9);
}

TEST_F(PrefsTest, AnUnreadableFileOrAFailedSaveIsAWarningAndLosesNothing) {
  // The folder makes both the read and the save fail.
  fs::create_directories(File());  // a folder where the file should be
  EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_THAT(Warnings()[0], HasSubstr("cannot read " + File()));

  PlayerPrefs::SetInt("a", 4);
  PlayerPrefs::Save();
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_THAT(Warnings()[1], HasSubstr("cannot save " + File()));
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);  // still there, and written by the next save
  // Removes the folder, which works only while it is empty, so the failed save must not have put
  // anything inside it. The change is still pending, and the quit can now write it.
  fs::remove(File());
  player->Shutdown();
  Run();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
  // Nothing but the file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/persistent"), fs::directory_iterator()), 1);
}

TEST_F(PrefsTest, KeysAndTextsMustBeUtf8) {
  // The byte ff cannot occur in UTF-8, and c3 opens a two-byte sequence that ends too early here.
  EXPECT_THROW(PlayerPrefs::SetString("k", "\xff"), std::invalid_argument);
  EXPECT_THROW(PlayerPrefs::SetInt("\xc3", 1), std::invalid_argument);
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

}  // namespace
}  // namespace kvl::engine::test
