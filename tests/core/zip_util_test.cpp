/*
 * Runs ZipUtil's pack, list and unpack calls on real archives in a temporary folder and checks
 * what comes out. Packed archives are read back twice, through CentralDirectory for the raw entry
 * fields and through UnpackFile for the contents, while archives built with CraftZip supply
 * entries such as links and climbing paths. Progress and Result record the callbacks through
 * lambdas that hold their address, so a recorder has to outlive the call it is passed to. Failures
 * travel by two routes: the pack tests look for log lines or exceptions, the unpack and list tests
 * for text handed to the result callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>

#include "support/CaseName.h"
#include "core/ZipUtil.h"
#include "zip_test_support.h"

namespace kvl {
namespace {

using namespace ziptest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// 1048576 bytes, the largest step one progress report may cover in these tests. The expected call
// counts in the Sizes suite are worked out from it.
constexpr std::int64_t kMiB = 1 << 20;

struct Progress {
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  ZipProgressAction action() {
    return [this](std::int64_t done, std::int64_t all) { calls.emplace_back(done, all); };
  }
};

// What a result callback received.
struct Result {
  // Counted because an empty failure alone cannot tell a reported success from a callback that
  // never ran.
  int calls = 0;
  std::optional<std::string> failure;
  ZipResultAction action() {
    return [this](const std::optional<std::string>& f) {
      ++calls;
      failure = f;
    };
  }
};

class ZipTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test and each parameter, so files and captured
  // lines do not carry over. The checks for an empty log depend on that.
  TempDir tmp;
  LogCapture log;
};

// ---- packing and unpacking a folder ----

struct PackCase {
  // The suite uses -1, 0, 6 and 9. A later test shows 12 and -2 being refused.
  int level;
  std::string passwd;
};

class PackDirectoryRoundTrip : public ZipTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackDirectoryRoundTrip, KeepsTreeSkipsMetadataAndMarksEntries) {
  const auto& [level, passwd] = GetParam();
  // Keys are the expected entry names, relative to the packed folder and with "/". The tree
  // includes a file longer than two progress steps, an upper-case .META that must survive the
  // metadata filter, names outside ASCII, and an empty file that adds no bytes.
  const std::map<std::string, std::string> kept = {
      {"a.txt", "alpha"},
      {"sub/b.bin", Bytes(2 * kMiB + 123, 1)},
      {"sub/deeper/c.META", "case matters"},
      {"数据/文件.txt", "中文内容"},
      {"é.txt", "accent"},
      {"empty.txt", ""},
  };
  for (const auto& [name, data] : kept) Put(tmp / ("in/" + name), data);
  // The filter has to work at any depth and on the last extension, as z.png.meta shows. "/" binds
  // tighter than "+", so the name is appended to the finished folder text.
  for (const char* skipped : {"x.meta", "sub/y.manifest", "sub/deeper/z.png.meta"})
    Put(tmp / "in/" + skipped, "skip me");

  Progress packed;
  int completed = 0;
  const std::string zip = tmp / "out/pack.zip";  // its folder does not exist yet
  ZipUtil::PackDirectory(tmp / "in", zip, packed.action(), [&] { ++completed; }, level, passwd);

  EXPECT_EQ(completed, 1);
  std::int64_t total = 0;
  for (const auto& kv : kept) total += static_cast<std::int64_t>(kv.second.size());
  ASSERT_FALSE(packed.calls.empty());
  // Progress counts uncompressed bytes of the kept files only: 5 + 2097275 + 12 + 12 + 6 + 0 =
  // 2097310. A metadata file counted by mistake would raise the total.
  EXPECT_EQ(packed.calls.back(), std::make_pair(total, total));
  for (std::size_t i = 0; i < packed.calls.size(); ++i) {
    const std::int64_t before = i ? packed.calls[i - 1].first : 0;
    // Strictly greater, so a report that adds no bytes, for instance one for empty.txt, fails
    // here.
    EXPECT_GT(packed.calls[i].first, before);
    EXPECT_LE(packed.calls[i].first - before, kMiB);
  }

  std::set<std::string> names;
  for (const DirEntry& e : CentralDirectory(Get(zip))) {
    names.insert(e.name);
    // Every entry, empty ones and level 0 included: DEFLATE, a UTF-8 name, and
    // encrypted when there is a password.
    EXPECT_EQ(e.flags & 1, passwd.empty() ? 0 : 1) << e.name;
    EXPECT_EQ(e.method, 8) << e.name;
    // at() throws for a name that is not in the map, so an unexpected entry already fails here,
    // before the sets are compared.
    EXPECT_EQ(e.size, kept.at(e.name).size()) << e.name;
    // Bit 11 of the ZIP flags marks the entry name as UTF-8. It is expected on plain ASCII names
    // as well.
    EXPECT_TRUE(e.flags & 0x800) << e.name;
  }
  std::set<std::string> expected;
  for (const auto& kv : kept) expected.insert(kv.first);
  EXPECT_EQ(names, expected);

  Result listed;
  const auto list = ZipUtil::GetFileList(zip, listed.action(), passwd);
  ASSERT_TRUE(list);
  // Compared as a set because the order of the listing is not part of the check.
  EXPECT_EQ(std::set<std::string>(list->begin(), list->end()), expected);
  EXPECT_EQ(listed.calls, 1);
  EXPECT_FALSE(listed.failure);

  Progress unpacked;
  Result result;
  ZipUtil::UnpackFile(tmp / "copy", zip, unpacked.action(), result.action(), passwd);
  ASSERT_EQ(result.calls, 1);
  // The streamed text is evaluated only when the assertion fails, and then the optional holds a
  // value.
  ASSERT_FALSE(result.failure) << *result.failure;
  for (const auto& [name, data] : kept) EXPECT_EQ(Get(tmp / ("copy/" + name)), data) << name;
  EXPECT_FALSE(fs::exists(tmp / "copy/x.meta"));
  ASSERT_FALSE(unpacked.calls.empty());
  EXPECT_EQ(unpacked.calls.back(), std::make_pair(total, total));
  EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(LevelsAndPasswords, PackDirectoryRoundTrip,
                         ::testing::Values(PackCase{6, ""}, PackCase{0, ""}, PackCase{9, "pw"},
                                           PackCase{-1, "秘密 key"}),
                         [](const auto& tp) {
                           const PackCase& c = tp.param;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so -1 cannot be printed as it is. {9, "pw"} becomes
                           // Level9Encrypted and {-1, ...} becomes DefaultEncrypted. Without the
                           // outer parentheses the suffix would join the second branch only.
                           return (c.level < 0 ? std::string("Default") : "Level" + std::to_string(c.level)) +
                                  (c.passwd.empty() ? "Plain" : "Encrypted");
                         });

TEST_F(ZipTest, PackDirectoryOfEmptyFolderWritesEmptyArchive) {
  fs::create_directories(tmp / "empty");
  int completed = 0;
  Progress progress;
  ZipUtil::PackDirectory(tmp / "empty", tmp / "e.zip", progress.action(), [&] { ++completed; });
  EXPECT_EQ(completed, 1);
  // There are no bytes to report, yet completion still runs and a readable archive is written.
  EXPECT_TRUE(progress.calls.empty());
  EXPECT_TRUE(CentralDirectory(Get(tmp / "e.zip")).empty());
}

TEST_F(ZipTest, ArchiveInsideThePackedFolderIsNotPackedIntoItself) {
  Put(tmp / "in/a.txt", "a");
  const std::string zip = tmp / "in/self.zip";
  ZipUtil::PackDirectory(tmp / "in", zip);
  // In the first call the archive comes into being during packing, in the second it is already
  // there when packing starts. One entry afterwards also shows that the old archive is replaced,
  // not extended.
  ZipUtil::PackDirectory(tmp / "in\\", zip);  // again, now that it exists; "\" normalised
  ASSERT_EQ(CentralDirectory(Get(zip)).size(), 1u);
  EXPECT_EQ(CentralDirectory(Get(zip))[0].name, "a.txt");
}

// ---- packing one file ----

struct PackFileCase {
  const char* label;
  std::int64_t size;
  // The size divided by 1 MiB, rounded up: 0 gives 0, 10 gives 1, exactly 1 MiB gives 1, and
  // 2097153 gives 3.
  std::size_t progressCalls;
};

class PackFileTest : public ZipTest, public ::testing::WithParamInterface<PackFileCase> {};

TEST_P(PackFileTest, OneEntryByFileNameAndOneReportPerMiB) {
  const auto& c = GetParam();
  const std::string data = Bytes(static_cast<std::size_t>(c.size), 7);
  const std::string input = tmp / "deep/folder/input.bin";
  Put(input, data);
  chmod(input.c_str(), 0444);  // read-only inputs can be packed

  Progress progress;
  int completed = 0;
  ZipUtil::PackFile(input, tmp / "one.zip", progress.action(), [&] { ++completed; });

  EXPECT_EQ(completed, 1);
  ASSERT_EQ(progress.calls.size(), c.progressCalls);
  // back() must not be called on an empty vector, which is what the Empty case leaves.
  if (c.progressCalls) {
    EXPECT_EQ(progress.calls.back(), std::make_pair(c.size, c.size));
  }
  const auto entries = CentralDirectory(Get(tmp / "one.zip"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "input.bin");
  Result result;
  ZipUtil::UnpackFile(tmp / "x", tmp / "one.zip", {}, result.action());
  ASSERT_FALSE(result.failure) << *result.failure;
  EXPECT_EQ(Get(tmp / "x/input.bin"), data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PackFileTest,
                         ::testing::Values(PackFileCase{"Empty", 0, 0}, PackFileCase{"Small", 10, 1},
                                           PackFileCase{"ExactMiB", kMiB, 1},
                                           PackFileCase{"Large", 2 * kMiB + 1, 3}),
                         [](const auto& tp) { return std::string(tp.param.label); });

// ---- pack failures ----

TEST_F(ZipTest, MissingPackInputsAreLoggedAndNothingIsWritten) {
  int completed = 0;
  ZipUtil::PackFile(tmp / "nope.txt", tmp / "a.zip", {}, [&] { ++completed; });
  ZipUtil::PackDirectory(tmp / "no\\dir", tmp / "b.zip", {}, [&] { ++completed; });
  // A missing input is logged and the call returns, but completion does not run, so callers cannot
  // rely on that callback to learn of this failure.
  EXPECT_EQ(completed, 0);
  // The folder is logged in its normalised form: "no\dir" turns into "no/dir/" with a closing
  // slash. The message for a single file carries no path.
  EXPECT_THAT(log.lines(), ::testing::ElementsAre("file to pack is not found!",
                                                  "pack failed!\n" + tmp / "no/dir/" + " is not found!"));
  EXPECT_FALSE(fs::exists(tmp / "a.zip"));
  EXPECT_FALSE(fs::exists(tmp / "b.zip"));
}

TEST_F(ZipTest, BadPackLevelIsLoggedRaisedAndLeavesAFinishedArchive) {
  Put(tmp / "in/a.txt", "a");
  struct Case {
    std::function<void()> pack;
    std::string logPrefix;
  } cases[] = {
      {[&] { ZipUtil::PackFile(tmp / "in/a.txt", tmp / "f.zip", {}, {}, 12); },
       tmp / "in/a.txt" + " PackFile fail!\n"},
      {[&] { ZipUtil::PackDirectory(tmp / "in", tmp / "d.zip", {}, {}, -2); },
       tmp / "in/" + " PackDirectory fail!\n"},
  };
  // A refused level both logs one line and throws. The log line adds the input path and the
  // exception's type name to the bare message that what() gives.
  for (const Case& c : cases) {
    const auto before = log.lines().size();
    try {
      c.pack();
      ADD_FAILURE() << "no failure raised for " << c.logPrefix;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), StartsWith("pack level"));  // only the message
    }
    ASSERT_EQ(log.lines().size(), before + 1);
    EXPECT_THAT(log.lines().back(), StartsWith(c.logPrefix + "kvl::ZipError: pack level"));
  }
  // The archives exist and can be parsed but hold no entry, so the level is refused after the
  // output is created and before a.txt is stored.
  for (const char* zip : {"f.zip", "d.zip"}) EXPECT_TRUE(CentralDirectory(Get(tmp / zip)).empty());
}

TEST_F(ZipTest, FailureBeforeTheCopyReachesTheCallerUnlogged) {
  Put(tmp / "a.txt", "a");
  // PackFile does not create the output's folder, whereas PackDirectory did so for out/pack.zip
  // above.
  EXPECT_THROW(ZipUtil::PackFile(tmp / "a.txt", tmp / "missing/folder/a.zip"), std::system_error);
  EXPECT_TRUE(log.lines().empty());
}

// ---- unpack and listing failures ----

TEST_F(ZipTest, UnpackFailuresComeBackAsText) {
  Put(tmp / "in/a.txt", Bytes(5000, 3, true));
  ZipUtil::PackDirectory(tmp / "in", tmp / "locked.zip", {}, {}, 6, "right");
  const std::string good = Get(tmp / "locked.zip");
  Put(tmp / "garbage.zip", Bytes(4096, 9));
  // A ZIP reader starts from the directory at the end of the file, which the cut removes.
  Put(tmp / "truncated.zip", good.substr(0, good.size() / 2));
  const std::string out = tmp / "out";
  struct Case {
    // One of exact and contains is filled per row. Despite its name, contains has to follow the
    // "UnpackFile fail!" line directly, since it is matched as part of a prefix.
    std::string zip, passwd, exact, contains;
  } cases[] = {
      {tmp / "none.zip", "", "unpack failed!\n" + tmp / "none.zip" + " is not found!", ""},
      {tmp / "locked.zip", "wrong", "", "kvl::ZipError"},
      {tmp / "locked.zip", "", "", "kvl::ZipError"},
      {tmp / "garbage.zip", "", "", "kvl::ZipError"},
      {tmp / "truncated.zip", "right", "", "kvl::ZipError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip + " / " + c.passwd);
    Result result;
    ZipUtil::UnpackFile(out, c.zip, {}, result.action(), c.passwd);
    ASSERT_EQ(result.calls, 1);
    ASSERT_TRUE(result.failure);
    if (!c.exact.empty()) {
      EXPECT_EQ(*result.failure, c.exact);
    } else {
      EXPECT_THAT(*result.failure, StartsWith(out + "/ UnpackFile fail!\n" + c.contains));
    }
    EXPECT_NO_THROW(ZipUtil::UnpackFile(out, c.zip, {}, {}, c.passwd));  // no callback: dropped
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ZipTest, GetFileListKeepsStoredNamesAndSkipsFolders) {
  Put(tmp / "c.zip", CraftZip({{"dir/", "", 040755},
                               {"dir/a.txt", "a"},
                               {"数据/", "", 040755},
                               {"数据/c.txt", "c"},
                               {"win\\b.txt", "b"}}));
  Put(tmp / "garbage.zip", "not a zip at all");
  struct Case {
    std::string zip;
    // No list at all means the archive was not found. An empty list means it was found but could
    // not be read.
    std::optional<std::vector<std::string>> names;
    // The unreadable case begins with a space because the message has a target folder in front
    // when unpacking, and listing has none.
    std::optional<std::string> failurePrefix;
  } cases[] = {
      {tmp / "c.zip", std::vector<std::string>{"dir/a.txt", "数据/c.txt", "win\\b.txt"}, std::nullopt},
      {tmp / "garbage.zip", std::vector<std::string>{}, " UnpackFile fail!\nkvl::ZipError"},
      {tmp / "none.zip", std::nullopt, "unpack failed!\n" + tmp / "none.zip" + " is not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    Result result;
    EXPECT_EQ(ZipUtil::GetFileList(c.zip, result.action()), c.names);
    ASSERT_EQ(result.calls, 1);
    ASSERT_EQ(result.failure.has_value(), c.failurePrefix.has_value());
    if (c.failurePrefix) {
      EXPECT_THAT(*result.failure, StartsWith(*c.failurePrefix));
    }
  }
}

// ---- entries that would land outside the target folder ----

struct SlipCase {
  const char* label;
  std::string name;  // "@" stands for the test's temporary folder
  // Unix mode bits in octal: 0100644 is a regular file, 0120777 a symbolic link.
  std::uint32_t mode;
  std::string mustNotExist;  // relative to the temporary folder
};

class ZipSlip : public ZipTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(ZipSlip, FailsNamingTheEntryBeforeWritingAnything) {
  const auto& c = GetParam();
  std::string name = c.name;
  if (name[0] == '@') name = tmp.path() + name.substr(1);
  // The harmless entry comes first, so its absence later proves that the names are checked before
  // anything is written. For the Symlink case the content serves as the link's target.
  Put(tmp / "evil.zip", CraftZip({{"ok.txt", "fine"}, {name, "/etc/passwd", c.mode}}));
  const std::string out = tmp / "out";

  Result result;
  ZipUtil::UnpackFile(out, tmp / "evil.zip", {}, result.action());

  ASSERT_TRUE(result.failure);
  EXPECT_THAT(*result.failure, StartsWith(out + "/ UnpackFile fail!\nkvl::ZipError: "));
  std::replace(name.begin(), name.end(), '\\', '/');  // the reader already turns "\" to "/"
  EXPECT_THAT(*result.failure, HasSubstr("\"" + name + "\""));
  EXPECT_FALSE(fs::exists(tmp / c.mustNotExist));
  EXPECT_FALSE(fs::exists(out + "/ok.txt"));  // refused before the first file
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ZipSlip,
    ::testing::Values(SlipCase{"DotDot", "../evil.txt", 0100644, "evil.txt"},
                      SlipCase{"DeepDotDot", "sub/../../evil.txt", 0100644, "evil.txt"},
                      SlipCase{"Absolute", "@/abs.txt", 0100644, "abs.txt"},
                      SlipCase{"Drive", "C:\\evil.txt", 0100644, "out/C:"},
                      SlipCase{"BackslashDotDot", "..\\evil.txt", 0100644, "evil.txt"},
                      SlipCase{"BackslashAbsolute", "\\tmp\\evil.txt", 0100644, "out/tmp"},
                      SlipCase{"Symlink", "link", 0120777, "out/link"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(ZipTest, DotDotThatStaysInsideIsResolved) {
  // The rule concerns where a path ends, not whether it contains "..": sub/../fine.txt resolves to
  // fine.txt in the target folder.
  Put(tmp / "z.zip", CraftZip({{"sub/../fine.txt", "ok"}, {"a\\b.txt", "b"}, {"./c.txt", "c"}}));
  Result result;
  ZipUtil::UnpackFile(tmp / "out", tmp / "z.zip", {}, result.action());
  ASSERT_FALSE(result.failure) << *result.failure;
  EXPECT_EQ(Get(tmp / "out/fine.txt"), "ok");
  EXPECT_EQ(Get(tmp / "out/a/b.txt"), "b");
  EXPECT_EQ(Get(tmp / "out/c.txt"), "c");
}

TEST_F(ZipTest, PlantedLinkAtTheTargetIsNotWrittenThrough) {
  Put(tmp / "outside.txt", "keep");
  fs::create_directories(tmp / "out");
  // Opening out/a.txt for writing would follow the link and overwrite outside.txt. The unpack has
  // to report a failure and leave that file alone.
  fs::create_symlink(tmp / "outside.txt", tmp / "out/a.txt");
  Put(tmp / "z.zip", CraftZip({{"a.txt", "overwrite"}}));
  Result result;
  ZipUtil::UnpackFile(tmp / "out", tmp / "z.zip", {}, result.action());
  EXPECT_TRUE(result.failure);
  EXPECT_EQ(Get(tmp / "outside.txt"), "keep");
}

// ---- completion only after every file is closed ----

TEST_F(ZipTest, CompletionsRunAfterEveryFileIsClosed) {
  for (int i = 0; i < 3; ++i) Put(tmp / ("in/f" + std::to_string(i)), Bytes(300000, i));
  std::vector<std::string> openAtPack, openAtUnpack;
  // The open files are captured while the callback runs. After the call returns they would be
  // closed in any case, and the check would prove nothing.
  ZipUtil::PackDirectory(tmp / "in", tmp / "a.zip", {}, [&] { openAtPack = OpenFilesUnder(tmp.path()); });
  ZipUtil::UnpackFile(tmp / "out", tmp / "a.zip", {},
                      [&](const auto&) { openAtUnpack = OpenFilesUnder(tmp.path()); });
  EXPECT_TRUE(fs::exists(tmp / "out/f2"));
  EXPECT_THAT(openAtPack, ::testing::IsEmpty());
  EXPECT_THAT(openAtUnpack, ::testing::IsEmpty());
}

}  // namespace
}  // namespace kvl
