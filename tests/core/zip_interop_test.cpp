// Archives must work with the Info-ZIP command-line tools both ways.
#include <gtest/gtest.h>

#include <map>

#include "core/ZipUtil.h"
#include "zip_test_support.h"

namespace kvl {
namespace {

using namespace ziptest;

const std::map<std::string, std::string>& Tree() {
  static const std::map<std::string, std::string> tree = {
      {"数据/文件.txt", "中文"},
      {"é.txt", "accent"},
      {"plain/deep/big.bin", Bytes(1'700'000, 5)},
      {"plain/text.txt", Bytes(200'000, 6, true)},
  };
  return tree;
}

void PutTree(const std::string& dir) {
  for (const auto& [name, data] : Tree()) Put(dir + "/" + name, data);
}

void ExpectTree(const std::string& dir) {
  for (const auto& [name, data] : Tree()) EXPECT_EQ(Get(dir + "/" + name), data) << name;
}

std::string PasswordFlag(const std::string& passwd) {
  return passwd.empty() ? "" : " -P '" + passwd + "'";
}

class ZipInterop : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip/unzip not installed";
    PutTree(tmp / "in");
  }
  TempDir tmp;
};

TEST_P(ZipInterop, OurArchivePassesUnzip) {
  const std::string& passwd = GetParam();
  ZipUtil::PackDirectory(tmp / "in", tmp / "ours.zip", {}, {}, 6, passwd);
  const std::string env = "LC_ALL=C.UTF-8 ";
  EXPECT_EQ(Shell(env + "unzip -tqq" + PasswordFlag(passwd) + " '" + tmp / "ours.zip'"), 0);
  ASSERT_EQ(Shell(env + "unzip -qq" + PasswordFlag(passwd) + " '" + tmp / "ours.zip' -d '" + tmp / "out'"), 0);
  ExpectTree(tmp / "out");
}

TEST_P(ZipInterop, ZipToolArchiveUnpacks) {
  const std::string& passwd = GetParam();
  ASSERT_EQ(Shell("cd '" + tmp / "in' && LC_ALL=C.UTF-8 zip -rq" + PasswordFlag(passwd) + " '" +
                  tmp / "theirs.zip' ."),
            0);
  std::optional<std::string> failure;
  ZipUtil::UnpackFile(tmp / "out", tmp / "theirs.zip", {},
                      [&](const auto& f) { failure = f; }, passwd);
  ASSERT_FALSE(failure) << *failure;
  ExpectTree(tmp / "out");
}

INSTANTIATE_TEST_SUITE_P(Passwords, ZipInterop, ::testing::Values("", "pw"),
                         [](const auto& info) { return info.param.empty() ? "Plain" : "Encrypted"; });

}  // namespace
}  // namespace kvl
