#pragma once
// The userdata layouts of the binding layer.  Every box starts with a header
// whose magic and kind tell it apart from foreign userdata; its size is checked
// too, so a smaller foreign userdata is never read past its end.
#include <lua.hpp>

#include <cstdint>
#include <memory>

#include "platform/lua/bind/ClassInfo.h"

namespace kvl::lua {

enum class BoxKind : uint32_t { Object = 1, Enum = 2, Int64 = 3, UInt64 = 4 };

struct BoxHeader {
  uint32_t magic;
  BoxKind kind;
  const ClassInfo* info;  // the class whose table is the box's metatable
};

inline constexpr uint32_t kBoxMagic = 0x4b764c62;

// A native object: `ptr` is typed as `info`'s class; `keep` holds it alive.
struct ObjectBox {
  BoxHeader h;
  void* ptr;
  std::shared_ptr<void> keep;
};

struct EnumBox {
  BoxHeader h;
  int64_t value;
};

struct Int64Box {
  BoxHeader h;
  uint64_t bits;  // two's complement for int64
};

namespace detail {

// lua_objlen is 0 for a light userdata, so only full userdata of the size pass.
template <class B>
B* ToBoxOf(lua_State* L, int idx, BoxKind kind) {
  B* b = static_cast<B*>(lua_touserdata(L, idx));
  if (!b || lua_objlen(L, idx) != sizeof(B)) return nullptr;
  return b->h.magic == kBoxMagic && b->h.kind == kind ? b : nullptr;
}

}  // namespace detail

inline ObjectBox* ToObjectBox(lua_State* L, int idx) { return detail::ToBoxOf<ObjectBox>(L, idx, BoxKind::Object); }
inline EnumBox* ToEnumBox(lua_State* L, int idx) { return detail::ToBoxOf<EnumBox>(L, idx, BoxKind::Enum); }
inline Int64Box* ToInt64Box(lua_State* L, int idx) {
  if (auto* b = detail::ToBoxOf<Int64Box>(L, idx, BoxKind::Int64)) return b;
  return detail::ToBoxOf<Int64Box>(L, idx, BoxKind::UInt64);
}

// Any box of ours: its header, else null.
inline const BoxHeader* ToAnyBox(lua_State* L, int idx) {
  if (auto* b = ToObjectBox(L, idx)) return &b->h;
  if (auto* b = ToEnumBox(L, idx)) return &b->h;
  if (auto* b = ToInt64Box(L, idx)) return &b->h;
  return nullptr;
}

}  // namespace kvl::lua
