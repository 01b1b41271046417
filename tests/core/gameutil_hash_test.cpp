/*
 * Checks the MD5 helpers of GameUtil for text, bytes and files, and the reduction of a digest
 * string to an int. The first test pins text and byte input to fixed digests, and the later ones
 * compare the forms with each other, so they lean on that anchor. The file tests write generated
 * data into a temporary folder that the fixture owns and hash it from disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/GameUtil.h"
#include "support/TempDir.h"

namespace kvl {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(GameUtilMd5, KnownDigests) {
  struct Case { const char* text; const char* md5; };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"é", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},            // hashes the UTF-8 bytes c3 a9
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GameUtil::MD5(c.text), c.md5);
    EXPECT_EQ(GameUtil::MD5Bytes(Bytes(c.text)), c.md5);
    // An explicit offset of 0 has to give the same digest as leaving the offset out.
    EXPECT_EQ(GameUtil::MD5Bytes(Bytes(c.text), 0), c.md5);
  }
}

TEST(GameUtilMd5, IllFormedTextHashesItsRepairedUtf8) {
  // The byte FF never occurs in UTF-8, and EF BF BD is the encoding of U+FFFD. The text form
  // therefore replaces bad bytes before it hashes, so it is no substitute for MD5Bytes on binary
  // data.
  EXPECT_EQ(GameUtil::MD5("a\xff"), GameUtil::MD5("a\xEF\xBF\xBD"));
}

TEST(GameUtilMd5, BytesFromOffset) {
  auto data = Bytes("xyzabc");
  EXPECT_EQ(GameUtil::MD5Bytes(data, 3), GameUtil::MD5("abc"));
  // An offset equal to the size is still valid and leaves an empty range. With six bytes, 7 is the
  // first offset that throws.
  EXPECT_EQ(GameUtil::MD5Bytes(data, 6), GameUtil::MD5(""));
  for (int bad : {-1, 7, INT32_MIN}) EXPECT_THROW(GameUtil::MD5Bytes(data, bad), std::out_of_range) << bad;
  EXPECT_EQ(GameUtil::MD5Bytes({}, 0), GameUtil::MD5(""));
}

class GameUtilMd5File : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& data) {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed on for hashing.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    return path;
  }
  // Must stay above dir_, which is initialised from it; members are built in declaration order.
  test::TempDir tmp_{"kvl-md5"};
  std::filesystem::path dir_{tmp_.path()};
};

TEST_F(GameUtilMd5File, MatchesTheBytesAcrossChunkBoundaries) {
  std::mt19937 rng(7);
  // The last size is 614417 bytes, which is no multiple of 1024, so the read ends on a partial
  // piece.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{256 * 1024}, std::size_t{600 * 1024 + 17}}) {
    std::vector<uint8_t> data(size);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    EXPECT_EQ(GameUtil::MD5File(Write(std::to_string(size) + ".bin", data)), GameUtil::MD5Bytes(data)) << size;
  }
}

TEST_F(GameUtilMd5File, FailuresCarryThePrefix) {
  const std::string paths[] = {(dir_ / "missing").string(), (dir_ / "no/such/dir/file").string(), dir_.string()};
  for (const auto& p : paths) {
    try {
      GameUtil::MD5File(p);
      ADD_FAILURE() << "no failure for " << p;
    } catch (const std::runtime_error& e) {
      // Searching backwards from position 0 can match at the very start alone, which makes this a
      // prefix test.
      EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
    }
  }
}

TEST(GameUtilMd5ToInt, SumsBytesThenTakesTheTruncatingRemainder) {
  const std::string md5 = GameUtil::MD5("bundle");
  int sum = 0;
  for (unsigned char c : md5) sum += c;
  // A digest is 32 hex characters: 32 * 48 ('0') = 1536 at least and 32 * 102 ('f') = 3264 at
  // most. Key 3265 is thus above any such sum and returns it unchanged.
  ASSERT_GE(sum, 1536);
  ASSERT_LE(sum, 3264);
  struct Case { std::string text; int key; int expected; };
  const Case cases[] = {
      {md5, 1, 0},
      {md5, 3265, sum},
      {md5, 97, sum % 97},
      {md5, -97, sum % 97},          // sign of the sum, not of the key
      {"", 5, 0},
      {"\x01\x02", 2, 1},
      {"\xc3\xa9", 1000, 0xC3 + 0xA9},  // bytes count unsigned
      {"\xff", 1000, 0xEF + 0xBF + 0xBD}, // an ill-formed byte counts as U+FFFD
  };
  for (const Case& c : cases) EXPECT_EQ(GameUtil::MD5ToInt(c.text, c.key), c.expected) << c.text << " " << c.key;
}

// A sum past INT32_MAX wraps as a signed 32-bit sum; key -1 on INT32_MIN stays defined.
TEST(GameUtilMd5ToInt, WrappedSum) {
  const std::string text(std::size_t{1} << 25, '\x40');  // 2^25 * 64 = 2^31
  // In plain C++ INT32_MIN % -1 overflows and is undefined, so this key needs its own handling.
  EXPECT_EQ(GameUtil::MD5ToInt(text, -1), 0);
  // The expected value is -2; an unsigned sum of 2^31 would give 2 instead.
  EXPECT_EQ(GameUtil::MD5ToInt(text, 3), INT32_MIN % 3);
}

TEST(GameUtilMd5ToInt, ZeroKeyIsRejected) {
  EXPECT_THROW(GameUtil::MD5ToInt(GameUtil::MD5("x"), 0), std::invalid_argument);
}

}  // namespace
}  // namespace kvl
