#include <gtest/gtest.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include "core/GameUtil.h"
#include "core/GameUtilCodec.h"

namespace kvl {
namespace {

TEST(GameUtilCipher, KeyIsFourUtf16Units) {
  EXPECT_EQ(codec::Utf8ToUtf16Le(GameUtil::encryptKey()).size(), 8u);
}

TEST(GameUtilCipher, RoundTripsAndPadsToWholeBlocks) {
  struct Case { std::string text; std::size_t cipherBytes; };
  const Case cases[] = {
      {"", 8},       {"a", 8},          {"abc", 8},  // 6 bytes of UTF-16
      {"abcd", 16},  // exactly one block: a whole block of padding follows
      {"中文字符", 16}, {"🚢⚓", 8},  // a surrogate pair and one unit: 6 bytes
      {std::string(5000, 'q'), 10008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    std::string enc = GameUtil::EncryptString(c.text);
    std::vector<uint8_t> raw = codec::Base64Decode(enc);
    EXPECT_EQ(raw.size(), c.cipherBytes);
    EXPECT_EQ(GameUtil::DecryptString(enc), c.text);
  }
  EXPECT_EQ(GameUtil::EncryptString("").size(), 12u);
}

TEST(GameUtilCipher, IllFormedTextEnciphersAsReplacement) {
  EXPECT_EQ(GameUtil::DecryptString(GameUtil::EncryptString("a\xff")), "a\xEF\xBF\xBD");
}

TEST(GameUtilCipher, KnownVectorsOfTheDefaultKey) {
  if (GameUtil::encryptKey() != "Tzub") GTEST_SKIP() << "KVL_ENCRYPT_KEY overrides the default key";
  // Made with: openssl enc -des-cbc -K 54007a0075006200 -iv 54007a0075006200 -base64 -A
  EXPECT_EQ(GameUtil::EncryptString(""), "LzaeQqN3mX4=");
  EXPECT_EQ(GameUtil::EncryptString("hi"), "BUY6odYoikI=");
  EXPECT_EQ(GameUtil::DecryptString("BUY6odYoikI="), "hi");
}

// DES-CBC under another four-letter key, as a party with the wrong key would send.
std::string EncipherWith(std::u16string_view key4, std::string_view text) {
  std::vector<uint8_t> key;
  for (char16_t u : key4) key.insert(key.end(), {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)});
  std::vector<uint8_t> data = codec::Utf8ToUtf16Le(text);
  data.insert(data.end(), 8 - data.size() % 8, static_cast<uint8_t>(8 - data.size() % 8));
  des_ctx ctx;
  des_set_key(&ctx, key.data());
  cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), 8, key.data(), data.size(), data.data(),
              data.data());
  return codec::Base64Encode(data);
}

TEST(GameUtilCipher, WrongKeyFailsThePaddingCheck) {
  ASSERT_NE(GameUtil::encryptKey(), "Wxyz");
  for (const char* text : {"", "hello", "score=1200", "中文", "a longer message of several blocks"})
    EXPECT_THROW(GameUtil::DecryptString(EncipherWith(u"Wxyz", text)), CryptoError) << text;
}

TEST(GameUtilCipher, DamagedTextRaises) {
  std::string good = GameUtil::EncryptString("sixteen bytes!!!");
  std::vector<uint8_t> raw = codec::Base64Decode(good);
  std::vector<uint8_t> cut(raw.begin(), raw.end() - 3);
  EXPECT_THROW(GameUtil::DecryptString("###"), FormatError);
  EXPECT_THROW(GameUtil::DecryptString(""), CryptoError);
  EXPECT_THROW(GameUtil::DecryptString(codec::Base64Encode(cut)), CryptoError);
  raw.back() ^= 0x5A;  // last block deciphers to other padding
  EXPECT_THROW(GameUtil::DecryptString(codec::Base64Encode(raw)), CryptoError);
}

}  // namespace
}  // namespace kvl
