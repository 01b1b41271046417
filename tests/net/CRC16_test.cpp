/*
 * Checks the CRC16 calculator against known checksums, fed whole, byte by byte, from a given start
 * value and over a slice. The running value lives in the object and a call continues from it, so
 * the tests chain calls or set the value first. The lookup table is a public member that tests
 * edit or replace to see its effect on later steps. The last test covers the static calculator
 * behind LuaCrc and LuaReset.
 */
#include "net/CRC16.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl {
namespace {

ByteArrayPtr Arr(std::string_view s) { return std::make_shared<ByteArray>(s.begin(), s.end()); }

TEST(CRC16, KnownChecksums) {
  // The last case is one zero byte, built with a count because a literal would end at the zero.
  // From value 0 it selects table entry 0, so the checksum stays 0.
  struct Case {
    std::string in;
    std::uint16_t crc;
  } cases[] = {{"123456789", 0x31C3}, {"abc", 0x9DD6}, {"", 0}, {"A", 0x58E5}, {std::string(1, '\0'), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    CRC16 whole;
    whole.Crc(Arr(c.in));
    EXPECT_EQ(whole.Value(), c.crc);
    CRC16 bytewise;
    for (char ch : c.in) bytewise.Crc(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(bytewise.Value(), c.crc);
  }
}

TEST(CRC16, TableIsTheMsbFirstPolynomialTable) {
  CRC16 c;
  ASSERT_EQ(c.uppercrctab->size(), 256u);
  EXPECT_EQ((*c.uppercrctab)[0], 0x0000);
  EXPECT_EQ((*c.uppercrctab)[1], 0x1021);
  EXPECT_EQ((*c.uppercrctab)[128], 0x9188);
  EXPECT_EQ((*c.uppercrctab)[255], 0x1EF0);
}

TEST(CRC16, StartValueRangeAndReset) {
  CRC16 c;
  c.Crc(Arr("1234"));
  const std::uint16_t mid = c.Value();
  c.Crc(mid, Arr("56789"));
  EXPECT_EQ(c.Value(), 0x31C3);

  CRC16 slice;
  // The arguments are start and count: indices 2 to 10 hold the nine digits between "xx" and "yy".
  slice.Crc(Arr("xx123456789yy"), 2, 9);
  EXPECT_EQ(slice.Value(), 0x31C3);
  slice.Crc(Arr("abcde"), 2, 3);  // indices 2..4 on top of the previous value
  CRC16 ref;
  ref.Value(0x31C3);
  ref.Crc(Arr("cde"));
  EXPECT_EQ(slice.Value(), ref.Value());

  slice.Reset();
  EXPECT_EQ(slice.Value(), 0);
}

TEST(CRC16, BadArgumentsFailAndKeepTheValue) {
  CRC16 c;
  c.Value(0x1234);
  const auto five = Arr("abcde");
  EXPECT_THROW(c.Crc(five, 3, 3), std::out_of_range);
  EXPECT_THROW(c.Crc(five, -1, 2), std::out_of_range);
  EXPECT_THROW(c.Crc(five, 0, -1), std::out_of_range);
  // Start plus count does not fit in 32 bits here, so the range check must refuse it without
  // relying on a wrapped sum.
  EXPECT_THROW(c.Crc(five, INT32_MAX, INT32_MAX), std::out_of_range);
  EXPECT_THROW(c.Crc(nullptr, 0, 0), std::invalid_argument);
  EXPECT_THROW(c.Crc(ByteArrayPtr{}), std::invalid_argument);
  EXPECT_THROW(c.Crc(std::uint16_t{7}, nullptr), std::invalid_argument);
  EXPECT_EQ(c.Value(), 0x1234);

  c.uppercrctab = std::make_shared<std::vector<std::uint16_t>>(10);  // a script's short table
  EXPECT_THROW(c.Crc(std::uint8_t{1}), std::length_error);
  // The start value 0 must not be stored before the table is checked, as the value is still 0x1234
  // below.
  EXPECT_THROW(c.Crc(std::uint16_t{0}, five), std::length_error);
  EXPECT_EQ(c.Value(), 0x1234);
}

TEST(CRC16, EditedTableChangesLaterSteps) {
  CRC16 c;
  (*c.uppercrctab)['1' ^ 0] = 0xBEEF;
  // From value 0 the table index is the byte itself and the shifted old value adds nothing, so the
  // edited entry comes out unchanged.
  c.Crc(std::uint8_t{'1'});
  EXPECT_EQ(c.Value(), 0xBEEF);
}

TEST(CRC16, SharedCalculatorCoversTheContentOnly) {
  CRC16::mCRC16.reset();
  // Resetting when no shared calculator exists must not create one.
  CRC16::LuaReset(nullptr);
  EXPECT_EQ(CRC16::mCRC16, nullptr);

  auto b = QzByteArray::New(32);
  const std::string digits = "zz123456789";
  b->Append(std::span(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()));
  b->mStart = 2;
  EXPECT_EQ(CRC16::LuaCrc(b), 0x31C3);
  EXPECT_EQ(b->mStart, 2);
  EXPECT_EQ(b->mEnd, 11);
  ASSERT_NE(CRC16::mCRC16, nullptr);
  EXPECT_EQ(CRC16::LuaCrc(b), 0x31C3);  // starts from 0 each time
  CRC16::LuaReset(nullptr);
  EXPECT_EQ(CRC16::mCRC16->Value(), 0);

  b->mEnd = 40;
  EXPECT_THROW(CRC16::LuaCrc(b), std::out_of_range);
  EXPECT_THROW(CRC16::LuaCrc(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace kvl
