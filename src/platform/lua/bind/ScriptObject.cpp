#include "platform/lua/bind/ScriptObject.h"

#include <new>
#include <string>

#include "platform/base/Log.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/Registrar.h"
#include "platform/lua/bind/Shapes.h"

namespace kvl::lua {

namespace detail {

namespace {

// The weak-valued identity table of the state, pushed.
void PushObjectCache(lua_State* L) {
  lua_pushlightuserdata(L, &kObjectsKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, &kObjectsKey);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Walks from `at` up the script-base chain to the first class registered in
// this state and pushes its table; false (nothing pushed) when none is.
bool PushNearestTable(lua_State* L, ClassInfo::Resolved& at) {
  for (int depth = 0; at.info && depth < 64; ++depth) {
    if (PushClassTable(L, *at.info)) return true;
    const ClassInfo* base = at.info->base();
    if (!base) return false;
    at = {at.info->ToBase(at.ptr), base};
  }
  return false;
}

}  // namespace

void* CastPtr(void* p, const ClassInfo* from, const ClassInfo& to) {
  for (int depth = 0; from && depth < 64; ++depth) {
    if (from == &to) return p;
    const ClassInfo* base = from->base();
    if (!base) return nullptr;
    p = from->ToBase(p);
    from = base;
  }
  return nullptr;
}

base::LiveObject* LiveObjectOf(const ObjectBox& box) {
  return box.h.info->asLive ? box.h.info->asLive(box.ptr) : nullptr;
}

void PushObjectRaw(lua_State* L, std::shared_ptr<void> keep, void* p, const ClassInfo& info, bool identity) {
  if (!p || (info.asLive && !base::LiveObject::IsAlive(info.asLive(p)))) {
    lua_pushnil(L);
    return;
  }
  const int top = lua_gettop(L);
  PushObjectCache(L);
  const int cache = top + 1;
  const void* id = info.identity(p);
  if (identity) {
    lua_pushlightuserdata(L, const_cast<void*>(id));
    lua_rawget(L, cache);
    // Polymorphic identities are complete-object addresses; a plain address may
    // also be a member's, so the class must fit.
    if (ObjectBox* box = ToObjectBox(L, -1); box && (info.polymorphic || CastBox(*box, info))) {
      lua_replace(L, cache);
      return;
    }
    lua_pop(L, 1);
  }
  ClassInfo::Resolved at = info.resolve(p);
  bool found = PushNearestTable(L, at);
  if (!found) {
    // A class made known without its base (never registered): its registered
    // ancestors by dynamic casts.
    at = Descend(p, &info);
    found = PushNearestTable(L, at);
  }
  if (!found) {
    at = {p, &info};
    found = PushNearestTable(L, at);
  }
  if (!found) {
    lua_settop(L, top);
    base::WriteLog(base::LogLevel::Warning, "no script class is registered for " + info.PrintableName());
    lua_pushnil(L);
    return;
  }
  auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
  new (box) ObjectBox{{kBoxMagic, BoxKind::Object, at.info}, at.ptr, std::move(keep)};
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  if (identity) {
    lua_pushlightuserdata(L, const_cast<void*>(id));
    lua_pushvalue(L, -2);
    lua_rawset(L, cache);
  }
  lua_replace(L, cache);
  lua_settop(L, cache);
}

void PushHeldObject(lua_State* L, const std::shared_ptr<void>& held) {
  const auto& h = *static_cast<const HeldObject*>(held.get());
  PushObjectRaw(L, h.keep, h.ptr, *h.info);
}

namespace {

// An argument of the live-object __eq: absent (nil, null), a live object, or not one.
bool LiveArg(lua_State* L, int idx, base::LiveObject** out) {
  *out = nullptr;
  if (lua_isnil(L, idx)) return true;
  ObjectBox* box = ToObjectBox(L, idx);
  if (!box) return false;
  *out = LiveObjectOf(*box);
  return *out != nullptr;
}

}  // namespace

int ObjectToStringImpl(lua_State* L) {
  ObjectBox* box = ToObjectBox(L, 1);
  if (!box || !box->keep) {
    lua_pushliteral(L, "null!!");
    return 1;
  }
  const std::string text = box->h.info->text(box->ptr);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int EngineObjectEqualsImpl(lua_State* L) {
  RequireCount(L, 2);
  base::LiveObject* a = nullptr;
  base::LiveObject* b = nullptr;
  bool equal = false;
  if (LiveArg(L, 1, &a) && LiveArg(L, 2, &b)) {
    const bool aliveA = base::LiveObject::IsAlive(a);
    const bool aliveB = base::LiveObject::IsAlive(b);
    equal = aliveA && aliveB ? a == b : aliveA == aliveB;
  }
  lua_pushboolean(L, equal);
  return 1;
}

}  // namespace detail

}  // namespace kvl::lua
