// The extra modules, exercised from Lua: each case is a chunk that asserts.
#include <gtest/gtest.h>

#include "LuaTestSupport.h"
#include "platform/lua/LuaException.h"

namespace kvl::lua::test {
namespace {

// Runs Lua chunks against the native modules and lets the chunks judge themselves: a failed assert
// raises a Lua error, which reaches C++ as an exception and fails the case. One parameterized test
// takes the tables of cases, building a fresh state per case so that globals set by one chunk
// cannot reach another. The socket modules are tested apart, since their presence depends on a
// process-wide switch read while the state is built.
struct LuaCase {
  // Becomes part of the gtest name, so it may hold just letters, digits and underscores and must
  // be unique within its table.
  const char* name;
  const char* chunk;
};

// Helpers every case may use: fails(f, needle) checks that f fails with a text containing needle.
constexpr const char* kPrelude = R"(
  function fails(f, needle)
    local ok, err = pcall(f)
    assert(not ok, 'expected a failure mentioning: ' .. needle)
    assert(tostring(err):find(needle, 1, true), 'unexpected error: ' .. tostring(err))
  end
  function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
)";

class ModuleCaseTest : public ::testing::TestWithParam<LuaCase> {
 protected:
  // NewState reads openLuaSocket from these process-wide settings, so the defaults must be back
  // before the test body builds its state.
  void SetUp() override { LuaConst::Reset(); }
};

TEST_P(ModuleCaseTest, Runs) {
  auto state = NewState();
  // The helpers have to be globals: the case runs as a separate chunk, which would not see locals
  // of this one.
  state->DoString(kPrelude);
  EXPECT_NO_THROW(state->DoString(GetParam().chunk, GetParam().name));
  EXPECT_EQ(state->GetTop(), 0);
}

// '<bhid' is unaligned, 1 + 2 + 4 + 8 = 15; with '!4' the h moves from offset 1 to 2, so i lands
// on 4 and d on 8, giving 16. Unpack returns the next 1-based position last: the round trip packs
// 42 bytes, so its last value is 43. A c0 takes its length from the number read before it, here 5
// for 'hello', and fails when no number precedes it.
const LuaCase kStructCases[] = {
    {"struct_round_trip", R"(
      local s = struct.pack('<bBhHiIlLfd', -1, 255, -2, 65535, -3, 4294967295, -2^53, 2^53, 1.5, -0.25)
      assert(#s == 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8)
      local v = { struct.unpack('<bBhHiIlLfd', s) }
      local want = { -1, 255, -2, 65535, -3, 4294967295, -2^53, 2^53, 1.5, -0.25, #s + 1 }
      for i = 1, #want do assert(v[i] == want[i], i .. ': ' .. tostring(v[i])) end
    )"},
    {"struct_endianness_and_sizes", R"(
      assert(hex(struct.pack('>I2', 0x0102)) == '0102')
      assert(hex(struct.pack('<I2', 0x0102)) == '0201')
      assert(hex(struct.pack('>i3', -2)) == 'fffffe')
      assert(struct.unpack('>i3', '\255\255\254') == -2)
      assert(struct.size('<bhid') == 15)
      assert(struct.size('!4 bhid') == 1 + 1 + 2 + 4 + 8)   -- aligned to min(size, 4)
      assert(struct.size('!bd') == 16)
    )"},
    {"struct_strings_and_positions", R"(
      local s = struct.pack('<s c3 B c0 x', 'name', 'abc', 5, 'hello')
      assert(s == 'name\0abc\5hello\0')
      local name, fixed, n, tail, nextpos = struct.unpack('<s c3 B c0 x', s)
      assert(name == 'name' and fixed == 'abc' and n == 5 and tail == 'hello' and nextpos == #s + 1)
      local a, p = struct.unpack('B', s, 6)  -- from a position
      assert(a == string.byte('a') and p == 7)
    )"},
    {"struct_errors", R"(
      fails(function() struct.unpack('<i', '\1\2') end, 'data string too short')
      fails(function() struct.unpack('s', 'no terminator') end, 'unfinished string')
      fails(function() struct.pack('q', 1) end, "invalid format option 'q'")
      fails(function() struct.pack('B', 256) end, 'integer out of range')
      fails(function() struct.pack('i', 1.5) end, 'integer out of range')
      fails(function() struct.pack('i', 'x') end, 'number expected, got string')
      fails(function() struct.pack('c2', 'abc') end, 'string of 2 bytes expected')
      fails(function() struct.pack('i9', 1) end, 'out of limits')
      fails(function() struct.size('s') end, 'no fixed size')
      fails(function() struct.unpack('c0', 'abc') end, 'previous')
      fails(function() struct.unpack('B', 'abc', 5) end, 'integer out of range')
    )"},
};
INSTANTIATE_TEST_SUITE_P(Struct, ModuleCaseTest, ::testing::ValuesIn(kStructCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Lua numbers are doubles, exact up to 2^53, so 2^53 decodes to a number but 2^64 - 1 to a decimal
// string. Varints hold seven bits per byte, low group first: 300 is 2 * 128 + 44, giving 0x2c with
// the continuation bit, ac, then 02. A negative number is encoded as its 64-bit two's complement,
// hence ten bytes for -1. A field key is number * 8 + wire type, so {2, 2, 'testing'} starts with
// 12, followed by the length 07.
const LuaCase kPbCases[] = {
    {"pb_varints", R"(
      local cases = { {0, '00'}, {1, '01'}, {127, '7f'}, {128, '8001'}, {300, 'ac02'},
                      {2^53, '8080808080808010'}, {'18446744073709551615', 'ffffffffffffffffff01'},
                      {-1, 'ffffffffffffffffff01'} }
      for _, c in ipairs(cases) do
        local bytes = pb.varint_encode(c[1])
        assert(hex(bytes) == c[2], tostring(c[1]) .. ' -> ' .. hex(bytes))
        local v, nextpos = pb.varint_decode(bytes)
        local want = c[1] == -1 and '18446744073709551615' or c[1]
        assert(v == want, tostring(c[1]) .. ' decoded as ' .. tostring(v))
        assert(nextpos == #bytes + 1)
      end
      assert(pb.varint_decode_signed(pb.varint_encode(-1)) == -1)
      assert(pb.varint_decode_signed(pb.varint_encode('-9223372036854775808')) == '-9223372036854775808')
      assert(pb.varint_decode('\0\172\2', 2) == 300)
    )"},
    {"pb_zigzag_and_fixed", R"(
      local z32 = { {0, 0}, {-1, 1}, {1, 2}, {-2, 3}, {2147483647, 4294967294}, {-2147483648, 4294967295} }
      for _, c in ipairs(z32) do
        assert(pb.zigzag_encode32(c[1]) == c[2]) assert(pb.zigzag_decode32(c[2]) == c[1])
      end
      assert(pb.zigzag_encode64('-9223372036854775808') == '18446744073709551615')
      assert(pb.zigzag_decode64('18446744073709551614') == '9223372036854775807')
      assert(pb.zigzag_decode64(pb.zigzag_encode64(-12345)) == -12345)
      assert(hex(pb.fixed32_encode(0x01020304)) == '04030201')
      assert(pb.fixed32_decode(pb.fixed32_encode(-1)) == 4294967295)
      assert(pb.fixed64_decode(pb.fixed64_encode('18446744073709551615')) == '18446744073709551615')
      fails(function() pb.zigzag_encode32(2^31) end, 'integer out of range')
      fails(function() pb.fixed32_encode(2^32) end, '32-bit integer out of range')
    )"},
    {"pb_field_lists", R"(
      local fields = { {1, 0, 150}, {2, 2, 'testing'}, {3, 1, '18446744073709551615'}, {4, 5, 7},
                       {536870911, 2, ''}, {1, 0, 1} }
      local bytes = pb.encode(fields)
      assert(hex(pb.encode({ {1, 0, 150} })) == '089601')
      assert(hex(pb.encode({ {2, 2, 'testing'} })) == '120774657374696e67')
      local back = pb.decode(bytes)
      assert(#back == #fields)
      for i, f in ipairs(fields) do
        for k = 1, 3 do assert(back[i][k] == f[k], i .. '.' .. k .. ': ' .. tostring(back[i][k])) end
      end
      assert(#pb.decode('') == 0)
    )"},
    {"pb_errors", R"(
      fails(function() pb.decode('\8') end, 'truncated varint at byte 2')
      fails(function() pb.decode('\18\5ab') end, 'truncated length-delimited field at byte 2')
      fails(function() pb.decode('\9\1\2') end, 'truncated fixed64')
      fails(function() pb.decode('\11') end, 'unsupported wire type 3')
      fails(function() pb.decode('\0\0') end, 'invalid field number 0')
      fails(function() pb.varint_decode(string.rep('\255', 10) .. '\1') end, 'overflows 64 bits')
      fails(function() pb.encode({ {0, 0, 1} }) end, 'entry 1: invalid field number')
      fails(function() pb.encode({ {1, 0, 1}, {1, 3, 1} }) end, 'entry 2: wire type 3 is not supported')
      fails(function() pb.encode({ {1, 2, 5} }) end, 'must be a string')
      fails(function() pb.encode({ {1, 0, 'x1'} }) end, "64-bit integer expected, got string 'x1'")
      fails(function() pb.encode({ 5 }) end, 'entry 1: table')
      fails(function() pb.varint_encode('18446744073709551616') end, '64-bit integer expected')
    )"},
};
INSTANTIATE_TEST_SUITE_P(Pb, ModuleCaseTest, ::testing::ValuesIn(kPbCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The comma matches without being captured, so match returns '12' and '345'. The last assert
// compares tables by identity: require must hand back the very table held in the global, not a
// second copy.
const LuaCase kLinkedCases[] = {
    {"lpeg_matches", R"(
      local lpeg = require 'lpeg'
      local digits = lpeg.C(lpeg.R('09') ^ 1)
      assert(lpeg.match(digits * ',' * digits, '12,345') == '12')
      assert(select(2, lpeg.match(digits * ',' * digits, '12,345')) == '345')
      assert(require('pb') == pb and require('struct') == struct)
    )"},
};
INSTANTIATE_TEST_SUITE_P(Linked, ModuleCaseTest, ::testing::ValuesIn(kLinkedCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(SocketModules, PreloadedOnlyWhileTheSwitchIsOn) {
  // The order within a pass matters: Reset restores the defaults, the switch is set, and then
  // NewState reads it to decide which modules to open.
  for (bool on : {true, false}) {
    LuaConst::Reset();
    LuaConst::openLuaSocket = on;
    auto state = NewState();
    state->DoString(R"(
      local socket
      socket_ok, socket = pcall(require, 'socket.core')
      mime_ok = pcall(require, 'mime.core')
      if socket_ok then assert(type(socket.gettime()) == 'number') end
    )");
    // The chunk stores both flags as globals because GetGlobal cannot see a chunk's locals. With
    // the switch off, require raises and pcall yields false.
    EXPECT_EQ(state->GetGlobal("socket_ok").Get<bool>(), on);
    EXPECT_EQ(state->GetGlobal("mime_ok").Get<bool>(), on);
  }
  // A plain TEST has no fixture to restore the setting, and the last pass has just left the switch
  // at false.
  LuaConst::Reset();
}

}  // namespace
}  // namespace kvl::lua::test
