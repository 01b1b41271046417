// Preferences from the game's scripts across runs of the player.
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using kvl::test::Outcome;
using ::testing::HasSubstr;
using ::testing::Not;

// A file that cannot be opened reads as an empty string, so callers compare contents and get no
// separate error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each Run() is a new player process on the same install folder, so preferences pass between runs
// through the file alone.
class PlayerPrefsTest : public kvl::test::GameRunTest {
 protected:
  // A run that prints the preferences it finds, runs `lua`, then quits at its first frame.
  Outcome Run(const std::string& lua, const std::string& env = "") {
    // The found line is printed before the caller's script runs, so it shows what earlier runs
    // left. An absent key shows its default: none, 0 or -1.
    return RunGame(
        "function ErrorLog(text) print('ErrorLog: ' .. text) end\n"
        "function AppearEvent(o, c) if c == 6 then Application.Quit() end end\n"
        "local P = engine.PlayerPrefs\n"
        "print(string.format('found lang=%s runs=%d vol=%s', P.GetString('lang', 'none'), P.GetInt('runs', 0), "
        "tostring(P.GetFloat('vol', -1))))\n" +
            lua + "\n",
        env);
  }
  fs::path PrefsFile() const { return install_ / "persistent" / "PlayerPrefs-WindowsPlayer.json"; }
};

TEST_F(PlayerPrefsTest, WhatOneRunSavesTheNextReads) {
  Outcome first = Run("P.SetString('lang', 'العربية') P.SetInt('runs', 1) P.SetFloat('vol', 0.25) P.Save()");
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_THAT(first.out, HasSubstr("found lang=none runs=0 vol=-1"));

  // Changed without Save(): the quit writes it.
  Outcome second = Run("P.SetInt('runs', P.GetInt('runs') + 1) P.DeleteKey('vol')");
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_THAT(second.out, HasSubstr("found lang=العربية runs=1 vol=0.25"));

  // The second run raised runs from 1 to 2 and removed vol, hence 2 and the default -1.
  // DeleteAll() is not followed by Save() either, and the fourth run finds nothing.
  Outcome third = Run("P.DeleteAll()");
  EXPECT_THAT(third.out, HasSubstr("found lang=العربية runs=2 vol=-1"));
  EXPECT_THAT(Run("").out, HasSubstr("found lang=none runs=0 vol=-1"));
}

TEST_F(PlayerPrefsTest, ARunKilledInTheMiddleOfASaveLeavesThePreviousContentsWhole) {
  ASSERT_EQ(Run("P.SetString('lang', 'Zh_tw') P.SetInt('runs', 7) P.Save()").status, 0);
  const std::string before = ReadAll(PrefsFile());

  // The kill comes inside Save(), so the print after it must not appear. The ASan option lets a
  // sanitized player start with another library preloaded ahead of the ASan runtime.
  Outcome killed = Run("P.SetString('lang', 'Ar') P.SetInt('runs', 8) P.Save() print('saved')",
                       "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" KVL_KILL_AT_PREFS_RENAME);
  // The status may show the signal itself, or a shell's report of it as an exit code, 128 + 9 =
  // 137.
  const bool byKill = (WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL) ||
                      (WIFEXITED(killed.status) && WEXITSTATUS(killed.status) == 128 + SIGKILL);
  ASSERT_TRUE(byKill) << killed.status << "\n" << killed.out;
  EXPECT_THAT(killed.out, Not(HasSubstr("saved")));
  // The new contents were written in full beside the file, which is untouched.
  EXPECT_EQ(ReadAll(PrefsFile()), before);
  std::string written;
  // Looks for the new contents in whatever else lies in the folder, so the test does not depend on
  // the temporary file's name.
  for (const auto& e : fs::directory_iterator(PrefsFile().parent_path()))
    if (e.path() != PrefsFile()) written = ReadAll(e.path());
  EXPECT_THAT(written, HasSubstr("\"Ar\""));

  // The file left beside the preferences must not be picked up: runs is still 7, not 8.
  Outcome after = Run("");
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_THAT(after.out, HasSubstr("found lang=Zh_tw runs=7"));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsAWarningReadAsEmptyAndKeptUntilTheNextSave) {
  // Both braces are left open. Although the lang entry itself looks complete, nothing is salvaged
  // from it and the script gets its defaults.
  const std::string damaged = "{\"string\": {\"lang\": \"Zh_tw\"";
  fs::create_directories(PrefsFile().parent_path());
  std::ofstream(PrefsFile()) << damaged;

  // This run changes no preference, so its quit must leave the damaged file byte for byte as it
  // was.
  Outcome reading = Run("");
  ASSERT_EQ(reading.status, 0) << reading.out;
  EXPECT_THAT(reading.out, HasSubstr("found lang=none runs=0"));
  EXPECT_THAT(reading.out, HasSubstr("[Warning] PlayerPrefs: " + PrefsFile().string() + " is damaged"));
  EXPECT_THAT(reading.out, HasSubstr("ErrorLog: Warning PlayerPrefs: "));  // the game's log road
  EXPECT_EQ(ReadAll(PrefsFile()), damaged);

  ASSERT_EQ(Run("P.SetString('lang', 'En') P.Save()").status, 0);
  Outcome repaired = Run("");
  EXPECT_THAT(repaired.out, HasSubstr("found lang=En"));
  EXPECT_THAT(repaired.out, Not(HasSubstr("damaged")));
}

}  // namespace
