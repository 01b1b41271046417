// Archives must work with the Info-ZIP command-line tools both ways.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/ZipUtil.h"
#include "zip_test_support.h"

namespace kvl {
namespace {

using namespace ziptest;

// Built on first use and then shared, so the large contents are generated once per process. The
// names include non-ASCII ones in a folder and at the top, and the contents include both noise and
// text-like data.
const std::map<std::string, std::string>& Tree() {
  static const std::map<std::string, std::string> tree = {
      {"数据/文件.txt", "中文"},
      {"é.txt", "accent"},
      {"plain/deep/big.bin", Bytes(1'700'000, 5)},
      {"plain/text.txt", Bytes(200'000, 6, true)},
  };
  return tree;
}

// Writes the tree that ExpectTree later compares, so both sides take names and contents from one
// source.
void PutTree(const std::string& dir) {
  for (const auto& [name, data] : Tree()) Put(dir + "/" + name, data);
}

// Checks that every file of the tree is present with its content; additional files in the folder
// go unnoticed.
void ExpectTree(const std::string& dir) {
  for (const auto& [name, data] : Tree()) EXPECT_EQ(Get(dir + "/" + name), data) << name;
}

// An empty password gives no flag at all, so the same command line serves the plain and the
// encrypted runs.
std::string PasswordFlag(const std::string& passwd) {
  return passwd.empty() ? "" : " -P '" + passwd + "'";
}

class ZipInterop : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests may rely on both tools
    // and on the tree.
    if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip/unzip not installed";
    PutTree(tmp / "in");
  }
  TempDir tmp;
};

TEST_P(ZipInterop, OurArchivePassesUnzip) {
  const std::string& passwd = GetParam();
  ZipUtil::PackDirectory(tmp / "in", tmp / "ours.zip", {}, {}, 6, passwd);
  // A UTF-8 locale lets unzip write the non-ASCII names as they are, so that ExpectTree can find
  // them.
  const std::string env = "LC_ALL=C.UTF-8 ";
  // -t reads every entry and checks its CRC without writing files. The closing quote sits inside
  // the text joined by /, which binds tighter than +.
  EXPECT_EQ(Shell(env + "unzip -tqq" + PasswordFlag(passwd) + " '" + tmp / "ours.zip'"), 0);
  ASSERT_EQ(Shell(env + "unzip -qq" + PasswordFlag(passwd) + " '" + tmp / "ours.zip' -d '" + tmp / "out'"), 0);
  ExpectTree(tmp / "out");
}

TEST_P(ZipInterop, ZipToolArchiveUnpacks) {
  const std::string& passwd = GetParam();
  // Changing into the folder first makes zip store names relative to it, such as plain/text.txt,
  // and not the path of the temporary folder.
  ASSERT_EQ(Shell("cd '" + tmp / "in' && LC_ALL=C.UTF-8 zip -rq" + PasswordFlag(passwd) + " '" +
                  tmp / "theirs.zip' ."),
            0);
  // Stays empty unless the failure callback runs, so an empty optional means success.
  std::optional<std::string> failure;
  ZipUtil::UnpackFile(tmp / "out", tmp / "theirs.zip", {},
                      [&](const auto& f) { failure = f; }, passwd);
  // The message is evaluated when the assertion fails, and then the optional holds a value, so
  // reading it is valid.
  ASSERT_FALSE(failure) << *failure;
  ExpectTree(tmp / "out");
}

// What another reader sees of each entry we write: the method, the UTF-8 name flag
// and the encryption, at the lowest and highest pack level, empty files included.
TEST_P(ZipInterop, EveryEntryIsDeflatedNamedInUtf8AndEncryptedWithAPassword) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 not installed";
  const std::string& passwd = GetParam();
  Put(tmp / "in/empty.txt", "");
  // Prints one line per entry: name, method, the UTF-8 name bit, the encryption bit and the
  // unpacked size. Reading the entry also makes Python check its CRC.
  Put(tmp / "script.py", R"py(
import sys, zipfile
path, passwd = sys.argv[1], sys.argv[2].encode()
with zipfile.ZipFile(path) as z:
    for i in z.infolist():
        data = z.read(i, pwd=passwd or None)
        print(i.filename, i.compress_type, i.flag_bits & 0x800, i.flag_bits & 1, len(data), sep=":")
)py");
  // Level 0 must still be written as deflate (method 8) and not as a stored entry.
  for (int level : {0, 9}) {
    SCOPED_TRACE(level);
    const std::string zip = tmp / ("l" + std::to_string(level) + ".zip");
    ZipUtil::PackDirectory(tmp / "in", zip, {}, {}, level, passwd);
    const std::string listing = tmp / "listing.txt";
    ASSERT_EQ(Shell("python3 '" + tmp / "script.py' '" + zip + "' '" + passwd + "' > '" + listing + "'"), 0);
    std::map<std::string, std::string> seen;
    std::istringstream lines(Get(listing));
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first colon, which works because no name here contains one:
      // "plain/text.txt:8:2048:0:200000" gives the name and "8:2048:0:200000".
      const std::size_t colon = line.find(':');
      seen[line.substr(0, colon)] = line.substr(colon + 1);
    }
    std::map<std::string, std::string> expected;
    const std::string encrypted = passwd.empty() ? "0" : "1";
    // 8 is deflate and 2048 is 0x800, the flag for names in UTF-8.
    for (const auto& [name, data] : Tree()) expected[name] = "8:2048:" + encrypted + ":" + std::to_string(data.size());
    expected["empty.txt"] = "8:2048:" + encrypted + ":0";
    // Comparing whole maps also catches entries that should not be there, such as folders.
    EXPECT_EQ(seen, expected);
  }
  // Info-ZIP's own view of one entry.
  ASSERT_EQ(Shell("LC_ALL=C.UTF-8 zipinfo -v '" + tmp / "l0.zip' empty.txt > '" + tmp / "info.txt'"), 0);
  const std::string info = Get(tmp / "info.txt");
  EXPECT_NE(info.find("compression method:                             deflated"), std::string::npos) << info;
  // The padding is part of the search text. It keeps "encrypted" from matching inside "not
  // encrypted".
  EXPECT_NE(info.find(passwd.empty() ? "file security status:                           not encrypted"
                                     : "file security status:                           encrypted"),
            std::string::npos)
      << info;
}

// Runs each test above twice; the last argument turns the password into a readable suffix for the
// test name.
INSTANTIATE_TEST_SUITE_P(Passwords, ZipInterop, ::testing::Values("", "pw"),
                         [](const auto& tp) { return tp.param.empty() ? "Plain" : "Encrypted"; });

}  // namespace
}  // namespace kvl
