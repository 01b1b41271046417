#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "core/GameUtil.h"
#include "core/GameUtilCodec.h"

namespace kvl {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Compressible but not trivial: words from a small alphabet, fixed seed.
std::vector<uint8_t> Sample(std::size_t size, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(size);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % 5 == 0 ? ' ' : 'a' + rng() % 20);
  return v;
}

std::string Text(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// ---- UTF-8 ----

TEST(GameUtilText, Utf8RepairsIllFormedSequences) {
  struct Case { std::string in, out; };
  const std::string R = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"中文 عربي 🚢", "中文 عربي 🚢"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xC3", R},                       // truncated
      {"a\x80" "b", "a" + R + "b"},      // stray trail byte
      {"\xC0\xAF", R + R},               // overlong
      {"\xED\xA0\x80", R + R + R},       // surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"\xE4\xB8" "x", R + "x"},         // one maximal subpart, one replacement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(GameUtil::BytesToString(Bytes(c.in)), c.out);
    EXPECT_EQ(GameUtil::StringToBytes(c.in), Bytes(c.out));
  }
}

// ---- raw DEFLATE + Base64 ----

TEST(GameUtilCompress, RoundTrips) {
  const std::string texts[] = {"x", "€", "海战 – ⚓ مرحبا", Text(Sample(1 << 20)), std::string(300000, 'z')};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.substr(0, 20));
    std::string packed = GameUtil::Compress(t);
    EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(GameUtil::Decompress(packed), t);
  }
}

TEST(GameUtilCompress, EmptyArgumentsNameTheParameter) {
  struct Case { std::string (*fn)(std::string_view); const char* param; };
  for (const Case& c : {Case{GameUtil::Compress, "content"}, Case{GameUtil::Decompress, "compressed"}}) {
    try {
      c.fn("");
      ADD_FAILURE() << c.param;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.Message(), "内容不能为空");
      EXPECT_EQ(e.ParamName(), c.param);
      EXPECT_EQ(std::string(e.what()), std::string("内容不能为空 (Parameter '") + c.param + "')");
    }
  }
}

std::string DeflateAt(int level, std::string_view text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> out(deflateBound(&z, text.size()));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = text.size();
  z.next_out = out.data();
  z.avail_out = out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return codec::Base64Encode(out);
}

TEST(GameUtilCompress, ReadsStreamsOfAnyLevel) {
  const std::string text = "level test ✓ " + Text(Sample(50000));
  for (int level : {0, 1, 6, 9}) EXPECT_EQ(GameUtil::Decompress(DeflateAt(level, text)), text) << level;
}

TEST(GameUtilCompress, BadInputRaises) {
  const std::string good = GameUtil::Compress("some text that compresses into a few bytes");
  std::vector<uint8_t> raw = codec::Base64Decode(good);
  std::vector<uint8_t> truncated(raw.begin(), raw.end() - 3);
  std::vector<uint8_t> trailing = raw;
  trailing.push_back(0);
  EXPECT_THROW(GameUtil::Decompress("not base64!"), FormatError);
  EXPECT_THROW(GameUtil::Decompress("QQ"), FormatError);  // missing padding
  EXPECT_THROW(GameUtil::Decompress(codec::Base64Encode(Bytes("\xff\xff\xff\xff"))), DataError);
  EXPECT_THROW(GameUtil::Decompress(codec::Base64Encode(truncated)), DataError);
  EXPECT_THROW(GameUtil::Decompress(codec::Base64Encode(trailing)), DataError);
}

// ---- bzip2 ----

TEST(GameUtilCompressBytes, RoundTrips) {
  const std::size_t sizes[] = {0, 1, 1000, 1 << 20, (1 << 20) + 1, 5 << 20};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const auto data = Sample(size, static_cast<unsigned>(size));
    auto packed = GameUtil::CompressBytes(data);
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "BZh9");
    EXPECT_EQ(GameUtil::DecompressBytes(packed), data);
  }
}

TEST(GameUtilCompressBytes, ConcatenatedStreamsJoin) {
  auto a = GameUtil::CompressBytes(Bytes("first,"));
  auto b = GameUtil::CompressBytes(Bytes("second"));
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(GameUtil::DecompressBytes(a), Bytes("first,second"));
}

TEST(GameUtilCompressBytes, BadStreamsRaise) {
  const auto good = GameUtil::CompressBytes(Sample(200000));
  auto flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  auto trailing = good;
  trailing.push_back('x');
  const std::vector<uint8_t> bad[] = {
      {},
      Bytes("plain text, no stream"),
      std::vector<uint8_t>(good.begin(), good.end() - 20),
      std::vector<uint8_t>(good.begin(), good.begin() + 4),
      flipped,
      trailing,
  };
  for (std::size_t k = 0; k < std::size(bad); ++k) EXPECT_THROW(GameUtil::DecompressBytes(bad[k]), DataError) << k;
}

// ---- rotation ----

TEST(GameUtilRotate, WrapsWithinEachRange) {
  const int r = GameUtil::RotationAmount();
  ASSERT_GE(r, 1);
  ASSERT_LE(r, 9);
  struct Range { char first; int size; };
  for (Range g : {Range{'0', 10}, Range{'A', 26}, Range{'a', 26}}) {
    std::string all, moved;
    for (int k = 0; k < g.size; ++k) {
      all += static_cast<char>(g.first + k);
      moved += static_cast<char>(g.first + (k + r) % g.size);
    }
    EXPECT_EQ(GameUtil::Encode(all), moved);
    EXPECT_EQ(GameUtil::Decode(moved), all);
    // The last r move to the start; Decode moves the first r to the end.
    EXPECT_EQ(GameUtil::Encode(all.substr(g.size - r)), all.substr(0, r));
    EXPECT_EQ(GameUtil::Decode(all.substr(0, r)), all.substr(g.size - r));
  }
}

TEST(GameUtilRotate, OtherCharactersStayAndDecodeInverts) {
  const std::string untouched[] = {"", " !?-_.,:;/@[`{~", "中文 ÄÖÜ éß عربي ０１２", "\xff\x80 \xe4"};
  for (const auto& t : untouched) EXPECT_EQ(GameUtil::Encode(t), t);
  const std::string texts[] = {"Ship-42 attacks zZ9 at 0900!", "mixé 9z Z", Text(Sample(5000))};
  for (const auto& t : texts) {
    EXPECT_NE(GameUtil::Encode(t), t);
    EXPECT_EQ(GameUtil::Encode(t).size(), t.size());
    EXPECT_EQ(GameUtil::Decode(GameUtil::Encode(t)), t);
    EXPECT_EQ(GameUtil::Encode(GameUtil::Decode(t)), t);
  }
}

}  // namespace
}  // namespace kvl
