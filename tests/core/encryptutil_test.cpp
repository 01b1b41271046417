#include "core/EncryptUtil.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/GameUtil.h"

namespace kvl {
namespace {

std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> v(256);
  for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

TEST(EncryptUtilSettings, DefaultsAreUsable) {
  EXPECT_GE(EncryptUtil::ScriptShiftModulus(), 1);
  EXPECT_LE(EncryptUtil::ScriptShiftModulus(), 256);
  EXPECT_GE(EncryptUtil::FillerModulus(), 1);
  EXPECT_LE(EncryptUtil::FillerModulus(), 256);
  EXPECT_GE(EncryptUtil::BundleModulus(), 1);
  EXPECT_GE(EncryptUtil::ScriptKey() % EncryptUtil::ScriptShiftModulus(), 0);
}

TEST(EncryptUtilShift, ShiftsEveryByteAndWrapsBothWays) {
  const int m = EncryptUtil::ScriptShiftModulus();
  const int keys[] = {0, 1, 5, m - 1, m, m + 7, -m, -3 * m, INT_MAX, EncryptUtil::ScriptKey()};
  for (int key : keys) {
    SCOPED_TRACE(key);
    const int s = key % m;
    std::vector<uint8_t> data = AllBytes();
    EncryptUtil::Encrypt(data, key);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(data[i], (i + s) % 256) << i;
    EncryptUtil::Decrypt(data, key);
    EXPECT_EQ(data, AllBytes());
    EncryptUtil::Decrypt(data, key);  // reader alone wraps below 0
    for (int i = 0; i < 256; ++i) ASSERT_EQ(data[i], (i - s + 256) % 256) << i;
  }
}

TEST(EncryptUtilShift, NegativeShiftFailsAndChangesNothing) {
  const int m = EncryptUtil::ScriptShiftModulus();
  ASSERT_GT(m, 1);
  for (int key : {-1, -m - 1, -2 * m + 1}) {
    SCOPED_TRACE(key);
    std::vector<uint8_t> data = AllBytes();
    EXPECT_THROW(EncryptUtil::Encrypt(data, key), std::overflow_error);
    EXPECT_THROW(EncryptUtil::Decrypt(data, key), std::overflow_error);
    EXPECT_EQ(data, AllBytes());
    std::vector<uint8_t> empty;
    EXPECT_NO_THROW(EncryptUtil::Encrypt(empty, key));
    EXPECT_NO_THROW(EncryptUtil::Decrypt(empty, key));
  }
}

TEST(EncryptUtilBundle, PrefixDependsOnTheFileNameOnly) {
  const std::vector<uint8_t> bundle = {1, 2, 3, 4, 5};
  const int m = 97;
  auto a = EncryptUtil::EncryptAB("build/android/ui_main.ab", bundle, m);
  const std::size_t n = a.size() - bundle.size();

  EXPECT_EQ(static_cast<int>(n), GameUtil::MD5ToInt(GameUtil::MD5("ui_main.ab"), m));
  EXPECT_EQ(static_cast<int>(n), EncryptUtil::BundlePrefixLength("other/dir/ui_main.ab", m));
  EXPECT_GT(n, 1u) << "pick a name with a longer prefix";
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + n, a.end()), bundle);
  EXPECT_EQ(a[0], 0);

  const std::string h = GameUtil::MD5("ui_main.ab");
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(a[i], (i * static_cast<unsigned char>(h[i % 32])) % EncryptUtil::FillerModulus()) << i;

  // Same name elsewhere (either slash), other content: same prefix.
  const std::vector<uint8_t> other(300, 0xAB);
  for (const char* path : {"ui_main.ab", "/x/y/ui_main.ab", "C:\\build\\ui_main.ab"}) {
    auto b = EncryptUtil::EncryptAB(path, other, m);
    ASSERT_EQ(b.size(), n + other.size()) << path;
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + n, b.begin())) << path;
  }
}

TEST(EncryptUtilBundle, EdgeModuli) {
  const std::vector<uint8_t> bundle = {9, 8, 7};
  EXPECT_EQ(EncryptUtil::EncryptAB("a/b.ab", bundle, 1), bundle);
  EXPECT_EQ(EncryptUtil::EncryptAB("a/b.ab", {}, 1), std::vector<uint8_t>{});
  EXPECT_THROW(EncryptUtil::EncryptAB("a/b.ab", bundle, 0), std::invalid_argument);
}

}  // namespace
}  // namespace kvl
