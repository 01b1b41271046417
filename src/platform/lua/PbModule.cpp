// pb: the protocol-buffer wire format.
//   pb.encode({ {field, wiretype, value}, ... }) -> bytes
//   pb.decode(bytes) -> { {field, wiretype, value}, ... }
//   pb.varint_encode(v) -> bytes;  pb.varint_decode(s [, pos]) -> v, next pos
//   pb.varint_decode_signed(s [, pos]) -> v (two's complement int64), next pos
//   pb.fixed32_encode(v) / pb.fixed32_decode(s [, pos]);  fixed64 likewise
//   pb.zigzag_encode32/decode32/encode64/decode64(v)   (sint32 / sint64)
// Wire types: 0 varint, 1 fixed64, 2 length-delimited (string), 5 fixed32.
// 64-bit values: a Lua number while |v| <= 2^53, beyond that a decimal string
// (exact); either form is accepted as input.  Decoded varints and fixed values
// are unsigned; negative int32/int64 fields read back through
// varint_decode_signed.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/ModuleArgs.h"

namespace kvl::lua {

namespace {

// A double holds every whole number up to 2^53 exactly but not 2^53 + 1, so 9007199254740992 is
// still pushed as a number and 9007199254740993 becomes a string.
constexpr uint64_t kExactLimit = uint64_t{1} << 53;
// The key is field << 3 | wire type, so a 29-bit field number (at most 536870911) keeps the key
// within 32 bits.
constexpr uint64_t kMaxField = (uint64_t{1} << 29) - 1;

// ---------------------------------------------------------------- 64-bit values

void PushUnsigned(lua_State* L, uint64_t v) {
  if (v <= kExactLimit) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
  } else {
    const std::string s = std::to_string(v);
    lua_pushlstring(L, s.data(), s.size());
  }
}

void PushSigned(lua_State* L, int64_t v) {
  // Negating in unsigned arithmetic is defined even for the lowest int64, whose magnitude 2^63 has
  // no positive int64 form. That value exceeds the limit and goes out as "-9223372036854775808".
  const uint64_t magnitude = v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
  if (magnitude <= kExactLimit) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
  } else {
    const std::string s = std::to_string(v);
    lua_pushlstring(L, s.data(), s.size());
  }
}

// The two's complement pattern plus the sign it was written with. -1 and 18446744073709551615
// share the same bits, so range checks need `negative` to tell them apart.
struct Bits {
  uint64_t bits;
  bool negative;
};

// Accepts an optional '-' followed by digits only; spaces, '+' and a lone "-" throw. Arg64 turns
// each throw into an argument error.
Bits ParseDecimal(std::string_view s) {
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty()) throw std::invalid_argument("empty");
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw std::invalid_argument("not a decimal integer");
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so v * 10 + digit cannot wrap. With v = 1844674407370955161 a last
    // digit of 5 gives exactly 2^64 - 1 and passes, while 6 is refused.
    if (v > (std::numeric_limits<uint64_t>::max() - digit) / 10) throw std::out_of_range("too large");
    v = v * 10 + digit;
  }
  // A magnitude of exactly 2^63 is allowed, because -2^63 is a valid int64. "-0" comes out as
  // plain zero, not marked negative.
  if (negative && v > (uint64_t{1} << 63)) throw std::out_of_range("too small");
  return {negative ? ~v + 1 : v, negative && v != 0};
}

// A 64-bit value given as an integral number in [-2^63, 2^64) or a decimal string.
Bits Arg64(lua_State* L, int arg) {
  if (lua_type(L, arg) == LUA_TSTRING) {
    size_t len = 0;
    const char* s = lua_tolstring(L, arg, &len);
    try {
      return ParseDecimal({s, len});
    } catch (const std::exception&) {
      throw ArgError(arg, "64-bit integer expected, got string '" + std::string(s, len) + "'");
    }
  }
  const double d = detail::ArgNumber(L, arg);
  // NaN fails the floor comparison and infinities fail the bounds. Both bounds are powers of two
  // and so exact as doubles; the upper one is exclusive because 2^64 itself does not fit.
  if (d != std::floor(d) || d < -std::ldexp(1.0, 63) || d >= std::ldexp(1.0, 64)) {
    throw ArgError(arg, "64-bit integer out of range");
  }
  // Goes through int64_t, since converting a negative double straight to an unsigned type is
  // undefined.
  if (d < 0) return {static_cast<uint64_t>(static_cast<int64_t>(d)), true};
  return {static_cast<uint64_t>(d), false};
}

// A value that fits 32 bits as signed or unsigned.
uint32_t Arg32(lua_State* L, int arg) {
  const Bits b = Arg64(L, arg);
  const auto s = static_cast<int64_t>(b.bits);
  // The sign picks the limit: -1 and 4294967295 are both accepted and both return 0xFFFFFFFF,
  // while -2147483649 and 4294967296 are refused.
  if (b.negative ? s < std::numeric_limits<int32_t>::min() : b.bits > std::numeric_limits<uint32_t>::max()) {
    throw ArgError(arg, "32-bit integer out of range");
  }
  return static_cast<uint32_t>(b.bits);
}

// ---------------------------------------------------------------- wire primitives

void PutVarint(std::string& out, uint64_t v) {
  // Writes seven bits at a time, lowest group first, with the top bit set on each byte but the
  // last. 300 becomes AC 02; zero still yields one byte; the bits of -1 take ten.
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Lowest byte first whatever the host's byte order: 1 in four bytes is 01 00 00 00.
void PutFixed(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A cursor over bytes it does not own: the Lua string behind the view must stay on the stack while
// the reader or a view from Bytes() is in use. pos_ never passes the end of the data, which the
// subtractions in Fixed and Bytes rely on.
class WireReader {
 public:
  WireReader(std::string_view data, size_t pos) : data_(data), pos_(pos) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t pos() const { return pos_; }

  uint64_t Varint() {
    const size_t start = pos_;
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= data_.size()) Fail("truncated varint", start);
      const auto byte = static_cast<uint8_t>(data_[pos_++]);
      // The tenth byte lands at shift 63, where a single bit is left, so it may only be 0 or 1. A
      // continuation bit there makes the byte larger than 1 and is refused by the same test.
      if (shift == 63 && byte > 1) Fail("varint overflows 64 bits", start);
      v |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return v;
    }
    Fail("malformed varint (more than 10 bytes)", start);
  }

  uint64_t Fixed(int bytes) {
    if (data_.size() - pos_ < static_cast<size_t>(bytes)) Fail("truncated fixed" + std::to_string(8 * bytes), pos_);
    uint64_t v = 0;
    // The cast through uint8_t stops a byte such as 0xFF from being sign-extended over the higher
    // bits when char is signed.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(data_[pos_++])) << (8 * i);
    return v;
  }

  std::string_view Bytes() {
    const size_t start = pos_;
    const uint64_t len = Varint();
    // Compares the length with what remains instead of adding it to pos_, since a decoded length
    // near 2^64 would make the sum wrap. The error points at the length prefix, not at the body.
    if (len > data_.size() - pos_) Fail("truncated length-delimited field", start);
    const std::string_view s = data_.substr(pos_, len);
    pos_ += len;
    return s;
  }

  [[noreturn]] static void Fail(const std::string& what, size_t at) {
    // Offsets count from 0 here and from 1 in Lua, hence the + 1.
    throw std::runtime_error("pb: " + what + " at byte " + std::to_string(at + 1));
  }

 private:
  std::string_view data_;
  size_t pos_;
};

// Turns the optional 1-based position into an offset, 0 when omitted. One past the last byte is
// allowed, so the next position returned by a decoder can be passed back; reading there then fails
// as truncated.
size_t StartArg(lua_State* L, int arg, std::string_view data) {
  return static_cast<size_t>(detail::OptInteger(L, arg, 1, 1, static_cast<double>(data.size()) + 1)) - 1;
}

// ---------------------------------------------------------------- helpers

int VarintEncode(lua_State* L) {
  std::string out;
  PutVarint(out, Arg64(L, 1).bits);
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

int VarintDecode(lua_State* L) {
  const std::string_view data = detail::ArgString(L, 1);
  WireReader r(data, StartArg(L, 2, data));
  PushUnsigned(L, r.Varint());
  // The 1-based position after the bytes just read: decoding AC 02 from the start returns 300 and
  // 3.
  lua_pushnumber(L, static_cast<lua_Number>(r.pos() + 1));
  return 2;
}

int VarintDecodeSigned(lua_State* L) {
  const std::string_view data = detail::ArgString(L, 1);
  WireReader r(data, StartArg(L, 2, data));
  // Reinterprets the same 64 bits, so the ten-byte varint of -1 reads back as -1 where
  // VarintDecode gives "18446744073709551615".
  PushSigned(L, static_cast<int64_t>(r.Varint()));
  lua_pushnumber(L, static_cast<lua_Number>(r.pos() + 1));
  return 2;
}

int Fixed32Encode(lua_State* L) {
  std::string out;
  PutFixed(out, Arg32(L, 1), 4);
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

int Fixed64Encode(lua_State* L) {
  std::string out;
  PutFixed(out, Arg64(L, 1).bits, 8);
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

// Shared by the 4-byte and 8-byte decoders; the width is a template argument so that each instance
// is a plain function Guarded can wrap.
template <int kBytes>
int FixedDecode(lua_State* L) {
  const std::string_view data = detail::ArgString(L, 1);
  WireReader r(data, StartArg(L, 2, data));
  PushUnsigned(L, r.Fixed(kBytes));
  lua_pushnumber(L, static_cast<lua_Number>(r.pos() + 1));
  return 2;
}

int ZigzagEncode32(lua_State* L) {
  const auto n = static_cast<int32_t>(detail::ArgInteger(L, 1, -2147483648.0, 2147483647.0));
  // The left shift is done unsigned so the sign bit can drop out; n >> 31 is all ones for a
  // negative n and zero otherwise. 1 becomes 2, -1 becomes 1 and -2 becomes 3.
  const uint32_t z = (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
  lua_pushnumber(L, static_cast<lua_Number>(z));
  return 1;
}

int ZigzagDecode32(lua_State* L) {
  const auto z = static_cast<uint32_t>(detail::ArgInteger(L, 1, 0, 4294967295.0));
  // ~(z & 1) + 1 is all ones for an odd z and zero for an even one. For z = 3 this is 1 ^
  // 0xFFFFFFFF, which is -2.
  const auto n = static_cast<int32_t>((z >> 1) ^ (~(z & 1) + 1));
  lua_pushnumber(L, static_cast<lua_Number>(n));
  return 1;
}

int ZigzagEncode64(lua_State* L) {
  const Bits b = Arg64(L, 1);
  // A positive value of 2^63 or more would turn negative in the int64_t cast below and encode a
  // different number.
  if (!b.negative && b.bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    throw ArgError(1, "signed 64-bit integer out of range");
  }
  const auto n = static_cast<int64_t>(b.bits);
  PushUnsigned(L, (b.bits << 1) ^ static_cast<uint64_t>(n >> 63));
  return 1;
}

int ZigzagDecode64(lua_State* L) {
  const Bits b = Arg64(L, 1);
  // Without this, -1 would be taken for 2^64 - 1, as their bits are equal.
  if (b.negative) throw ArgError(1, "unsigned 64-bit integer expected");
  PushSigned(L, static_cast<int64_t>((b.bits >> 1) ^ (~(b.bits & 1) + 1)));
  return 1;
}

// ---------------------------------------------------------------- field lists

[[noreturn]] void EntryError(size_t entry, const std::string& what) {
  throw std::runtime_error("pb.encode: entry " + std::to_string(entry) + ": " + what);
}

// Reads the value at the top of the stack and leaves it there for the caller to pop. The type test
// is strict, so a numeric string such as "1" is refused.
uint64_t EntryInteger(lua_State* L, size_t entry, const char* name, double lo, double hi) {
  if (lua_type(L, -1) != LUA_TNUMBER) EntryError(entry, std::string(name) + " must be a number");
  const double d = lua_tonumber(L, -1);
  if (d != std::floor(d) || d < lo || d > hi) EntryError(entry, std::string("invalid ") + name);
  return static_cast<uint64_t>(d);
}

// Encodes the entry table at the top of the stack (value pushed at -1 while read).
void EncodeEntry(lua_State* L, std::string& out, size_t entry) {
  if (!lua_istable(L, -1)) EntryError(entry, "table {field, wiretype, value} expected");
  lua_rawgeti(L, -1, 1);
  const uint64_t field = EntryInteger(L, entry, "field number", 1, static_cast<double>(kMaxField));
  lua_pop(L, 1);
  lua_rawgeti(L, -1, 2);
  const uint64_t wire = EntryInteger(L, entry, "wire type", 0, 7);
  lua_pop(L, 1);
  lua_rawgeti(L, -1, 3);
  // An absolute index, because the argument readers report and read the value by position.
  const int value = lua_gettop(L);
  // The value is encoded apart and joined to `out` after its key, which is written only once the
  // value has been accepted.
  std::string body;
  try {
    switch (wire) {
      case 0: PutVarint(body, Arg64(L, value).bits); break;
      case 1: PutFixed(body, Arg64(L, value).bits, 8); break;
      case 5: PutFixed(body, Arg32(L, value), 4); break;
      case 2: {
        if (lua_type(L, value) != LUA_TSTRING) EntryError(entry, "length-delimited value must be a string");
        size_t len = 0;
        const char* s = lua_tolstring(L, value, &len);
        PutVarint(body, len);
        body.append(s, len);
        break;
      }
      default: EntryError(entry, "wire type " + std::to_string(wire) + " is not supported");
    }
  } catch (const ArgError& e) {
    // An ArgError would name a stack index that means nothing to the script, so it is rethrown
    // with the entry number. Errors from EntryError inside the switch are runtime_errors of
    // another kind and pass through.
    EntryError(entry, std::string("value: ") + e.what());
  }
  lua_pop(L, 1);
  // Field 1, wire type 0, value 150 gives key 08 and then 96 01.
  PutVarint(out, (field << 3) | wire);
  out += body;
}

int Encode(lua_State* L) {
  if (!lua_istable(L, 1)) throw ArgError(1, detail::Expected(L, 1, "table"));
  detail::CheckStack(L, 4);
  std::string out;
  // Raw length and raw reads bypass metamethods. A nil hole within the length fails in EncodeEntry
  // as a non-table.
  const size_t n = lua_objlen(L, 1);
  for (size_t i = 1; i <= n; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    EncodeEntry(L, out, i);
    lua_pop(L, 1);
  }
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

// Leaves one new table on the stack. Errors about the key use `at`, the key's own offset, since
// the reader has already moved past it.
void PushEntry(lua_State* L, WireReader& r) {
  const size_t at = r.pos();
  const uint64_t key = r.Varint();
  const uint64_t field = key >> 3;
  const int wire = static_cast<int>(key & 7);
  if (field == 0 || field > kMaxField) WireReader::Fail("invalid field number " + std::to_string(field), at);
  lua_createtable(L, 3, 0);
  lua_pushnumber(L, static_cast<lua_Number>(field));
  lua_rawseti(L, -2, 1);
  lua_pushnumber(L, wire);
  lua_rawseti(L, -2, 2);
  switch (wire) {
    case 0: PushUnsigned(L, r.Varint()); break;
    case 1: PushUnsigned(L, r.Fixed(8)); break;
    case 5: PushUnsigned(L, r.Fixed(4)); break;
    case 2: {
      const std::string_view s = r.Bytes();
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    default: WireReader::Fail("unsupported wire type " + std::to_string(wire), at);
  }
  lua_rawseti(L, -2, 3);
}

int Decode(lua_State* L) {
  const std::string_view data = detail::ArgString(L, 1);
  detail::CheckStack(L, 4);
  lua_newtable(L);
  WireReader r(data, 0);
  // Each pass consumes at least a key byte, so the loop ends. Empty input gives an empty table,
  // and a truncated field raises an error instead of returning a partial list.
  for (int i = 1; !r.AtEnd(); ++i) {
    PushEntry(L, r);
    lua_rawseti(L, -2, i);
  }
  return 1;
}

// The functions throw C++ exceptions, so each is wrapped in Guarded before Lua can call it. The
// null pair ends the list for luaL_register.
const luaL_Reg kPbFunctions[] = {
    {"encode", Guarded<Encode>},
    {"decode", Guarded<Decode>},
    {"varint_encode", Guarded<VarintEncode>},
    {"varint_decode", Guarded<VarintDecode>},
    {"varint_decode_signed", Guarded<VarintDecodeSigned>},
    {"fixed32_encode", Guarded<Fixed32Encode>},
    {"fixed32_decode", Guarded<FixedDecode<4>>},
    {"fixed64_encode", Guarded<Fixed64Encode>},
    {"fixed64_decode", Guarded<FixedDecode<8>>},
    {"zigzag_encode32", Guarded<ZigzagEncode32>},
    {"zigzag_decode32", Guarded<ZigzagDecode32>},
    {"zigzag_encode64", Guarded<ZigzagEncode64>},
    {"zigzag_decode64", Guarded<ZigzagDecode64>},
    {nullptr, nullptr},
};

}  // namespace

int OpenPbModule(lua_State* L) {
  luaL_register(L, "pb", kPbFunctions);
  return 1;
}

}  // namespace kvl::lua
