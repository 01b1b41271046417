#include "platform/lua/bind/Int64.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/lua/LuaGuard.h"
#include "platform/lua/bind/Box.h"
#include "platform/lua/bind/Registrar.h"

namespace kvl::lua {

namespace {

struct Int64Tag {
  static constexpr const char* kScriptName = "int64";
};
struct UInt64Tag {
  static constexpr const char* kScriptName = "uint64";
};

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

void MakeTables(lua_State* L);

const ClassInfo& Int64Class(bool isUnsigned) {
  static const bool linked = [] {
    Class<Int64Tag>().autoRegister = &MakeTables;
    Class<UInt64Tag>().autoRegister = &MakeTables;
    return true;
  }();
  (void)linked;
  return isUnsigned ? Class<UInt64Tag>() : Class<Int64Tag>();
}

void PushBits(lua_State* L, uint64_t bits, bool isUnsigned) {
  const ClassInfo& info = Int64Class(isUnsigned);
  if (!detail::PushClassTable(L, info)) throw std::runtime_error("the 64-bit integer classes are missing");
  auto* box = static_cast<Int64Box*>(lua_newuserdata(L, sizeof(Int64Box)));
  *box = Int64Box{{kBoxMagic, isUnsigned ? BoxKind::UInt64 : BoxKind::Int64, &info}, bits};
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
}

// An operand of 64-bit arithmetic: a 64-bit value, or a number holding an
// exact integer (one at or above 2^63 counts as unsigned).
struct Operand {
  uint64_t bits;
  bool isUnsigned;
};

Operand ReadOperand(lua_State* L, int idx) {
  if (Int64Box* box = ToInt64Box(L, idx)) return {box->bits, box->h.kind == BoxKind::UInt64};
  if (lua_type(L, idx) == LUA_TNUMBER) {
    const double d = lua_tonumber(L, idx);
    if (d == std::trunc(d) && d >= -kTwo63 && d < kTwo64) {
      if (d < kTwo63) return {static_cast<uint64_t>(static_cast<int64_t>(d)), false};
      return {static_cast<uint64_t>(d), true};
    }
    throw std::runtime_error("number " + std::to_string(d) + " has no exact 64-bit integer value");
  }
  throw std::runtime_error(std::string("attempt to perform 64-bit arithmetic on a ") + luaL_typename(L, idx) +
                           " value");
}

bool Negative(const Operand& o) { return !o.isUnsigned && static_cast<int64_t>(o.bits) < 0; }

// By mathematical value, whatever the signedness.
int Compare(const Operand& a, const Operand& b) {
  const bool na = Negative(a), nb = Negative(b);
  if (na != nb) return na ? -1 : 1;
  if (na) {
    const int64_t x = static_cast<int64_t>(a.bits), y = static_cast<int64_t>(b.bits);
    return x < y ? -1 : x > y;
  }
  return a.bits < b.bits ? -1 : a.bits > b.bits;
}

enum class Op { Add, Sub, Mul, Div, Mod };

uint64_t Divide(Op op, const Operand& a, const Operand& b, bool isUnsigned) {
  if (b.bits == 0) throw std::runtime_error("64-bit integer division by zero");
  if (isUnsigned) return op == Op::Div ? a.bits / b.bits : a.bits % b.bits;
  const int64_t x = static_cast<int64_t>(a.bits), y = static_cast<int64_t>(b.bits);
  if (x == std::numeric_limits<int64_t>::min() && y == -1) {
    if (op == Op::Mod) return 0;
    throw std::runtime_error("64-bit integer overflow in division");
  }
  return static_cast<uint64_t>(op == Op::Div ? x / y : x % y);
}

template <Op op>
int ArithImpl(lua_State* L) {
  const Operand a = ReadOperand(L, 1);
  const Operand b = ReadOperand(L, 2);
  const bool isUnsigned = a.isUnsigned || b.isUnsigned;
  uint64_t r = 0;
  switch (op) {
    case Op::Add: r = a.bits + b.bits; break;
    case Op::Sub: r = a.bits - b.bits; break;
    case Op::Mul: r = a.bits * b.bits; break;
    default: r = Divide(op, a, b, isUnsigned); break;
  }
  PushBits(L, r, isUnsigned);
  return 1;
}

int NegateImpl(lua_State* L) {
  const Operand a = ReadOperand(L, 1);
  PushBits(L, 0 - a.bits, a.isUnsigned);
  return 1;
}

int EqImpl(lua_State* L) {
  lua_pushboolean(L, Compare(ReadOperand(L, 1), ReadOperand(L, 2)) == 0);
  return 1;
}

int LtImpl(lua_State* L) {
  lua_pushboolean(L, Compare(ReadOperand(L, 1), ReadOperand(L, 2)) < 0);
  return 1;
}

int LeImpl(lua_State* L) {
  lua_pushboolean(L, Compare(ReadOperand(L, 1), ReadOperand(L, 2)) <= 0);
  return 1;
}

int ToStringImpl(lua_State* L) {
  const Int64Box* box = ToInt64Box(L, 1);
  if (!box) throw std::runtime_error(std::string("64-bit integer expected, got ") + luaL_typename(L, 1));
  char text[24];
  if (box->h.kind == BoxKind::UInt64) {
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(box->bits));
  } else {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(static_cast<int64_t>(box->bits)));
  }
  lua_pushstring(L, text);
  return 1;
}

int ToNumberImpl(lua_State* L) {
  const Int64Box* box = ToInt64Box(L, 1);
  if (!box) throw ArgError(1, std::string("int64 expected, got ") + luaL_typename(L, 1));
  lua_pushnumber(L, box->h.kind == BoxKind::UInt64 ? static_cast<lua_Number>(box->bits)
                                                   : static_cast<lua_Number>(static_cast<int64_t>(box->bits)));
  return 1;
}

// The value of `new`'s argument as `isUnsigned` wants it, range-checked.
uint64_t FromText(std::string_view text, bool isUnsigned, const char* cls) {
  uint64_t bits = 0;
  const char* end = text.data() + text.size();
  std::from_chars_result r{};
  if (isUnsigned) {
    r = std::from_chars(text.data(), end, bits);
  } else {
    int64_t v = 0;
    r = std::from_chars(text.data(), end, v);
    bits = static_cast<uint64_t>(v);
  }
  if (r.ec == std::errc::result_out_of_range) throw std::runtime_error(std::string(cls) + ".new: " + std::string(text) + " is out of range");
  if (r.ec != std::errc() || r.ptr != end || text.empty())
    throw std::runtime_error(std::string(cls) + ".new: '" + std::string(text) + "' is not a decimal integer");
  return bits;
}

uint64_t FromNumber(double d, bool isUnsigned, const char* cls) {
  const double t = std::trunc(d);
  const bool fits = isUnsigned ? (t >= 0 && t < kTwo64) : (t >= -kTwo63 && t < kTwo63);
  if (!fits) throw std::runtime_error(std::string(cls) + ".new: " + std::to_string(d) + " is out of range");
  return isUnsigned ? static_cast<uint64_t>(t) : static_cast<uint64_t>(static_cast<int64_t>(t));
}

template <bool isUnsigned>
int NewImpl(lua_State* L) {
  const char* cls = isUnsigned ? "uint64" : "int64";
  uint64_t bits = 0;
  switch (lua_type(L, 1)) {
    case LUA_TNONE:
    case LUA_TNIL:
      break;
    case LUA_TNUMBER:
      bits = FromNumber(lua_tonumber(L, 1), isUnsigned, cls);
      break;
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, 1, &len);
      bits = FromText({s, len}, isUnsigned, cls);
      break;
    }
    default: {
      const Int64Box* box = ToInt64Box(L, 1);
      if (!box) throw ArgError(1, std::string("number, text or 64-bit integer expected, got ") + luaL_typename(L, 1));
      const Operand o{box->bits, box->h.kind == BoxKind::UInt64};
      if (isUnsigned ? Negative(o) : (o.isUnsigned && static_cast<int64_t>(o.bits) < 0))
        throw std::runtime_error(std::string(cls) + ".new: the value is out of range");
      bits = o.bits;
    }
  }
  PushBits(L, bits, isUnsigned);
  return 1;
}

template <bool isUnsigned>
void AddMembers(Registrar& r) {
  r.RegFunction("new", Guarded<&NewImpl<isUnsigned>>);
  r.RegFunction("tonumber", Guarded<&ToNumberImpl>);
  r.RegFunction("__add", Guarded<&ArithImpl<Op::Add>>);
  r.RegFunction("__sub", Guarded<&ArithImpl<Op::Sub>>);
  r.RegFunction("__mul", Guarded<&ArithImpl<Op::Mul>>);
  r.RegFunction("__div", Guarded<&ArithImpl<Op::Div>>);
  r.RegFunction("__mod", Guarded<&ArithImpl<Op::Mod>>);
  r.RegFunction("__unm", Guarded<&NegateImpl>);
  r.RegFunction("__eq", Guarded<&EqImpl>);  // shared by both tables
  r.RegFunction("__tostring", Guarded<&ToStringImpl>);
}

// Lua compares int64 with uint64 only when both tables hold the same functions.
void ShareComparisons(lua_State* L) {
  detail::PushRegisteredTable(L, Class<Int64Tag>());
  detail::PushRegisteredTable(L, Class<UInt64Tag>());
  lua_pushcfunction(L, Guarded<&LtImpl>);
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "__lt");
  lua_setfield(L, -3, "__lt");
  lua_pushcfunction(L, Guarded<&LeImpl>);
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "__le");
  lua_setfield(L, -3, "__le");
  lua_pop(L, 2);
}

void MakeTables(lua_State* L) {
  Registrar r(L);
  r.BeginHiddenClass<Int64Tag>("int64");
  AddMembers<false>(r);
  r.EndClass();
  r.BeginHiddenClass<UInt64Tag>("uint64");
  AddMembers<true>(r);
  r.EndClass();
  ShareComparisons(L);
}

}  // namespace

void PushInt64(lua_State* L, int64_t v) { PushBits(L, static_cast<uint64_t>(v), false); }
void PushUInt64(lua_State* L, uint64_t v) { PushBits(L, v, true); }

void RegisterInt64(Registrar& r) {
  lua_State* L = r.L();
  if (!detail::PushRegisteredTable(L, Int64Class(false))) {
    MakeTables(L);
  } else {
    lua_pop(L, 1);
  }
  r.BeginClass<Int64Tag>("int64");
  r.EndClass();
  r.BeginClass<UInt64Tag>("uint64");
  r.EndClass();
}

}  // namespace kvl::lua
