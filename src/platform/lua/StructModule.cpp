// struct: binary packing of numbers and strings.
//   struct.pack(fmt, ...) -> string
//   struct.unpack(fmt, s [, pos]) -> values..., next position
//   struct.size(fmt) -> bytes
// Format letters: b/B 1, h/H 2, i/I 4 (iN/IN: N bytes, 1..8), l/L 8 (signed /
// unsigned integers); f float, d double; s zero-terminated string; cN N raw
// bytes (c0: pack takes the whole string, unpack takes the previous number as
// the length); x one zero byte.  Marks: < little, > big, = native endian;
// !N aligns fields to min(size, N) bytes (plain "!": the native maximum).
// Sizes are fixed on every platform.  Integers travel as Lua numbers, exact up
// to 2^53.
#include <lua.hpp>

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/ModuleArgs.h"

namespace kvl::lua {

namespace {

// The alignment a plain "!" selects; it follows the platform, unlike the field sizes.
constexpr size_t kNativeMaxAlign = alignof(double) > alignof(long long) ? alignof(double) : alignof(long long);

enum class Kind { Int, Uint, Float, Double, ZString, Chars, Pad, None };

struct Item {
  Kind kind = Kind::None;
  size_t size = 0;  // bytes of a fixed field; count for Chars (0 = variable)
};

// Walks the format for Pack, Unpack and Size alike, so their offsets agree. Marks change state
// that lasts until the next such mark, so little() and Padding() must be asked after the Next()
// that returned the item.
class FormatReader {
 public:
  explicit FormatReader(std::string_view fmt) : fmt_(fmt) {}

  // The next field, after applying any endian/alignment marks; Kind::None at the end.
  Item Next() {
    while (pos_ < fmt_.size()) {
      const char c = fmt_[pos_++];
      switch (c) {
        case ' ': break;
        case '<': little_ = true; break;
        case '>': little_ = false; break;
        case '=': little_ = std::endian::native == std::endian::little; break;
        case '!': maxAlign_ = ReadCount(kNativeMaxAlign); break;
        case 'b': return {Kind::Int, 1};
        case 'B': return {Kind::Uint, 1};
        case 'h': return {Kind::Int, 2};
        case 'H': return {Kind::Uint, 2};
        case 'l': return {Kind::Int, 8};
        case 'L': return {Kind::Uint, 8};
        case 'i': return {Kind::Int, IntSize()};
        case 'I': return {Kind::Uint, IntSize()};
        case 'f': return {Kind::Float, 4};
        case 'd': return {Kind::Double, 8};
        case 's': return {Kind::ZString, 0};
        case 'c': return {Kind::Chars, ReadCount(1)};
        case 'x': return {Kind::Pad, 1};
        default:
          throw std::runtime_error(std::string("invalid format option '") + c + "'");
      }
    }
    return {};
  }

  bool little() const { return little_; }

  // Padding needed before a field of `size` bytes at offset `offset`.
  size_t Padding(const Item& item, size_t offset) const {
    // Strings, raw bytes and pad bytes are never aligned. "!0" and "!1" switch alignment off.
    if (maxAlign_ <= 1 || item.kind == Kind::ZString || item.kind == Kind::Chars || item.kind == Kind::Pad) {
      return 0;
    }
    // Under "!4" an 8-byte field aligns to 4, and a 4-byte field at offset 1 gets (4 - 1) % 4 = 3
    // bytes of padding. "!3" fails on a 4-byte field but not on a 1-byte one, whose alignment is
    // 1.
    const size_t align = item.size < maxAlign_ ? item.size : maxAlign_;
    if (!std::has_single_bit(align)) throw std::runtime_error("format asks for alignment not power of 2");
    return (align - offset % align) % align;
  }

 private:
  size_t ReadCount(size_t fallback) {
    // The fallback stands only for a missing count; a written 0 is returned as 0, which is how
    // "c0" differs from "c".
    if (pos_ >= fmt_.size() || fmt_[pos_] < '0' || fmt_[pos_] > '9') return fallback;
    size_t n = 0;
    while (pos_ < fmt_.size() && fmt_[pos_] >= '0' && fmt_[pos_] <= '9') {
      n = n * 10 + static_cast<size_t>(fmt_[pos_++] - '0');
      if (n > (1u << 30)) throw std::runtime_error("format count too large");
    }
    return n;
  }

  size_t IntSize() {
    const size_t n = ReadCount(4);
    if (n < 1 || n > 8) throw std::runtime_error("integral size " + std::to_string(n) + " out of limits [1,8]");
    return n;
  }

  // A view into the format argument, which must stay on the Lua stack while the reader is used.
  std::string_view fmt_;
  size_t pos_ = 0;
  bool little_ = std::endian::native == std::endian::little;
  size_t maxAlign_ = 1;
};

void PutInteger(std::string& out, uint64_t v, size_t size, bool little) {
  for (size_t i = 0; i < size; ++i) {
    // Picks which byte of v goes out at step i: 0x0102 in two bytes is 02 01 in little endian and
    // 01 02 in big endian.
    const size_t shift = 8 * (little ? i : size - 1 - i);
    out.push_back(static_cast<char>((v >> shift) & 0xff));
  }
}

// The result is zero-extended; Unpack adds the sign for signed fields.
uint64_t GetInteger(const unsigned char* p, size_t size, bool little) {
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i) {
    const size_t shift = 8 * (little ? i : size - 1 - i);
    v |= static_cast<uint64_t>(p[i]) << shift;
  }
  return v;
}

// The bits of an integral argument that fits `size` bytes as signed or unsigned.
uint64_t IntegerArg(lua_State* L, int arg, size_t size) {
  // Bounds are computed as doubles because 2^64 does not fit an integer. One byte accepts -128 to
  // 255, so -56 and 200 both pack as C8, for the signed and the unsigned letter alike.
  const double lo = -std::ldexp(1.0, static_cast<int>(8 * size - 1));
  const double hi = std::ldexp(1.0, static_cast<int>(8 * size));
  const double d = detail::ArgNumber(L, arg);
  if (d != std::floor(d) || d < lo || d >= hi) {
    throw ArgError(arg, "integer out of range for " + std::to_string(size) + " bytes");
  }
  // Negative values go through int64_t, as a direct cast to unsigned is undefined. Their surplus
  // high bits are dropped when PutInteger writes just `size` bytes.
  return d < 0 ? static_cast<uint64_t>(static_cast<int64_t>(d)) : static_cast<uint64_t>(d);
}

template <class T>
void PutFloat(std::string& out, T value, bool little) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  // Reuses the integer writer on the raw bits, so floats follow the same endian mark.
  PutInteger(out, std::bit_cast<Bits>(value), sizeof(T), little);
}

void PackItem(lua_State* L, std::string& out, const Item& item, int arg, bool little) {
  switch (item.kind) {
    case Kind::Int:
    case Kind::Uint:
      PutInteger(out, IntegerArg(L, arg, item.size), item.size, little);
      break;
    case Kind::Float:
      PutFloat(out, static_cast<float>(detail::ArgNumber(L, arg)), little);
      break;
    case Kind::Double:
      PutFloat(out, static_cast<double>(detail::ArgNumber(L, arg)), little);
      break;
    case Kind::ZString: {
      const std::string_view s = detail::ArgString(L, arg);
      // Unpack stops at the first zero, so an embedded one would cut the string short.
      if (s.find('\0') != std::string_view::npos) throw ArgError(arg, "string contains zeros");
      out.append(s);
      out.push_back('\0');
      break;
    }
    case Kind::Chars: {
      const std::string_view s = detail::ArgString(L, arg);
      // A fixed count demands the exact length; nothing is padded or truncated.
      if (item.size != 0 && s.size() != item.size) {
        throw ArgError(arg, "string of " + std::to_string(item.size) + " bytes expected, got " +
                                std::to_string(s.size()));
      }
      out.append(s);
      break;
    }
    default:
      break;
  }
}

int Pack(lua_State* L) {
  FormatReader fmt(detail::ArgString(L, 1));
  std::string out;
  int arg = 2;
  for (Item item = fmt.Next(); item.kind != Kind::None; item = fmt.Next()) {
    // out.size() is the offset of the field, so alignment counts from the start of the result.
    // "<!4bi" with 1 and 2 gives 01 00 00 00 02 00 00 00.
    out.append(fmt.Padding(item, out.size()), '\0');
    if (item.kind == Kind::Pad) {
      out.push_back('\0');
      continue;
    }
    // The argument index moves only for fields that take a value, not for 'x'. Too few arguments
    // fail in the type checks of the readers; surplus ones are ignored.
    PackItem(L, out, item, arg++, fmt.little());
  }
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

[[noreturn]] void TooShort(size_t need, size_t pos) {
  throw std::runtime_error("data string too short: " + std::to_string(need) + " more bytes needed at position " +
                           std::to_string(pos + 1));
}

int Unpack(lua_State* L) {
  FormatReader fmt(detail::ArgString(L, 1));
  const std::string_view data = detail::ArgString(L, 2);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  size_t pos = static_cast<size_t>(detail::OptInteger(L, 3, 1, 1, static_cast<double>(data.size()) + 1)) - 1;
  int results = 0;
  double lastNumber = -1;  // length source of c0
  for (Item item = fmt.Next(); item.kind != Kind::None; item = fmt.Next()) {
    // Alignment is measured from the start of the data, not from the starting position. Padding
    // may carry pos beyond the end, which is why the checks below test pos first.
    pos += fmt.Padding(item, pos);
    // One slot for this field's value and one for the final position, renewed for each field
    // because a format can yield many results.
    detail::CheckStack(L, 2);
    if (item.kind == Kind::ZString) {
      const size_t end = pos <= data.size() ? data.find('\0', pos) : std::string_view::npos;
      if (end == std::string_view::npos) throw std::runtime_error("unfinished string in data");
      lua_pushlstring(L, data.data() + pos, end - pos);
      pos = end + 1;
      ++results;
      continue;
    }
    size_t size = item.size;
    if (item.kind == Kind::Chars && size == 0) {
      // The initial -1 makes a c0 with no number before it fail here; NaN fails the floor test.
      // The number used as the length has already been pushed and stays among the results.
      if (lastNumber < 0 || lastNumber != std::floor(lastNumber)) {
        throw std::runtime_error("format c0 needs a previous non-negative integer as length");
      }
      size = static_cast<size_t>(lastNumber);
    }
    // Subtracting after the first test cannot wrap, whereas pos + size could.
    if (pos > data.size() || data.size() - pos < size) TooShort(size, pos);
    const unsigned char* p = bytes + pos;
    pos += size;
    switch (item.kind) {
      case Kind::Pad:
        // Continues the outer loop, so the skipped byte adds no result.
        continue;
      case Kind::Chars:
        lua_pushlstring(L, reinterpret_cast<const char*>(p), size);
        break;
      case Kind::Int: {
        uint64_t v = GetInteger(p, size, fmt.little());
        // Copies the top bit into the unused high bytes: C8 in one byte becomes -56. Eight-byte
        // fields need no extension and are left out because a shift by 64 is undefined.
        if (size < 8 && (v >> (8 * size - 1)) != 0) v |= ~uint64_t{0} << (8 * size);  // sign-extend
        lastNumber = static_cast<double>(static_cast<int64_t>(v));
        lua_pushnumber(L, lastNumber);
        break;
      }
      case Kind::Uint:
        lastNumber = static_cast<double>(GetInteger(p, size, fmt.little()));
        lua_pushnumber(L, lastNumber);
        break;
      case Kind::Float:
        lastNumber = std::bit_cast<float>(static_cast<uint32_t>(GetInteger(p, 4, fmt.little())));
        lua_pushnumber(L, lastNumber);
        break;
      case Kind::Double:
        lastNumber = std::bit_cast<double>(GetInteger(p, 8, fmt.little()));
        lua_pushnumber(L, lastNumber);
        break;
      default:
        break;
    }
    ++results;
  }
  // The 1-based offset after the last field, suitable as `pos` for the next call. It is the sole
  // result of an empty format.
  lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
  return results + 1;
}

int Size(lua_State* L) {
  FormatReader fmt(detail::ArgString(L, 1));
  size_t total = 0;
  for (Item item = fmt.Next(); item.kind != Kind::None; item = fmt.Next()) {
    if (item.kind == Kind::ZString || (item.kind == Kind::Chars && item.size == 0)) {
      throw std::runtime_error("options 's' and 'c0' have no fixed size");
    }
    // Padding depends on the running total, so the order of fields matters: "!4bi" is 1 + 3 + 4 =
    // 8 bytes, while "!4ib" is 5.
    total += fmt.Padding(item, total) + item.size;
  }
  lua_pushnumber(L, static_cast<lua_Number>(total));
  return 1;
}

const luaL_Reg kStructFunctions[] = {
    {"pack", Guarded<Pack>},
    {"unpack", Guarded<Unpack>},
    {"size", Guarded<Size>},
    {nullptr, nullptr},
};

}  // namespace

// luaL_register leaves the module table on the stack, and that is the single result returned.
int OpenStructModule(lua_State* L) {
  luaL_register(L, "struct", kStructFunctions);
  return 1;
}

}  // namespace kvl::lua
