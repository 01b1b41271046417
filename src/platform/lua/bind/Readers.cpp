#include "platform/lua/bind/Readers.h"

#include <new>
#include <utility>

#include "platform/lua/bind/Shapes.h"

namespace kvl::lua {

namespace detail {

std::string GotName(lua_State* L, int idx) {
  if (const BoxHeader* box = ToAnyBox(L, idx)) return box->info->PrintableName();
  return luaL_typename(L, idx);
}

void ThrowExpected(lua_State* L, int idx, std::string_view expected) {
  throw ArgError(idx, std::string(expected) + " expected, got " + luaL_typename(L, idx));
}

void ThrowExpectedObject(lua_State* L, int idx, std::string_view expected) {
  throw ArgError(idx, std::string(expected) + " expected, got " + GotName(L, idx));
}

std::string MemberLabel(lua_State* L, const ClassInfo& cls, const char* member) {
  if (const char* label = lua_tostring(L, lua_upvalueindex(1))) return label;
  return cls.PrintableName() + "." + member;
}

void ThrowNullReference(lua_State* L, const ClassInfo& cls) {
  throw std::runtime_error("null reference: " + MemberLabel(L, cls, "?") + " called on a nil or destroyed object");
}

void ThrowNoForm(lua_State* L, const ClassInfo& cls, bool ctor) {
  if (ctor) throw std::runtime_error("invalid arguments to ctor method: " + MemberLabel(L, cls, "New"));
  throw std::runtime_error("invalid arguments to method: " + MemberLabel(L, cls, "?"));
}

void ThrowIndexNil(lua_State* L, int nameIdx) {
  const char* name = lua_tostring(L, nameIdx);
  throw std::runtime_error(std::string("attempt to index ") + (name ? name : "?") + " on a nil value");
}

void ThrowCast(lua_State*, const ObjectBox& box, const ClassInfo& to) {
  throw std::runtime_error("cannot cast " + box.h.info->PrintableName() + " to " + to.PrintableName());
}

}  // namespace detail

Value Arg<Value>::Read(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING:
    case LUA_TFUNCTION:
      return ReadPlain(L, idx);
    default:
      break;
  }
  if (ObjectBox* box = ToObjectBox(L, idx)) {
    auto held = std::make_shared<detail::HeldObject>(detail::HeldObject{box->keep, box->ptr, box->h.info});
    return Value(ObjectValue{std::move(held), &detail::PushHeldObject});
  }
  // Tables and every other value travel as references to themselves.
  LuaRef ref = LuaRef::FromStack(L, idx);
  if (!ref.IsAlive()) return {};
  return Value(ObjectValue{std::make_shared<LuaRef>(std::move(ref)), [](lua_State* to, const std::shared_ptr<void>& p) {
                             static_cast<const LuaRef*>(p.get())->PushTo(to);
                           }});
}

std::any Arg<std::any>::Read(lua_State* L, int idx) {
  Value v = Arg<Value>::Read(L, idx);
  if (v.IsNil()) return {};
  return v;
}

void Arg<std::any>::Push(lua_State* L, const std::any& v) {
  if (const auto* value = std::any_cast<Value>(&v)) {
    Arg<Value>::Push(L, *value);
  } else {
    lua_pushnil(L);
  }
}

namespace {

constexpr const char* kRoutineMeta = "kvl.ScriptRoutine";

int CollectRoutine(lua_State* L) {
  static_cast<Routine*>(lua_touserdata(L, 1))->~Routine();
  return 0;
}

int StepRoutine(lua_State* L) {
  auto* routine = static_cast<Routine*>(lua_touserdata(L, lua_upvalueindex(1)));
  bool more = false;
  if (routine->step) {
    try {
      more = routine->step();
    } catch (...) {
      routine->step = nullptr;
      throw;
    }
    if (!more) routine->step = nullptr;
  }
  lua_pushboolean(L, more);
  return 1;
}

}  // namespace

void Arg<Routine>::Push(lua_State* L, Routine routine) {
  auto* box = static_cast<Routine*>(lua_newuserdata(L, sizeof(Routine)));
  new (box) Routine{std::move(routine)};
  if (luaL_newmetatable(L, kRoutineMeta)) {
    lua_pushcfunction(L, &CollectRoutine);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, Guarded<&StepRoutine>, 1);
}

}  // namespace kvl::lua
