/*
 * Keeps one shared type object per class descriptor and gives scripts typeof, which reads the
 * descriptor out of a class table and pushes the matching object.
 */
#include "platform/lua/bind/TypeObject.h"

#include <mutex>
#include <unordered_map>

#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/Registrar.h"
#include "platform/lua/bind/Shapes.h"

namespace kvl::lua {

std::shared_ptr<TypeObject> TypeObject::Of(const ClassInfo& info) {
  static std::mutex mutex;
  // The map is allocated once and never deleted, so it stays usable during static destruction. The
  // mutex covers both lookup and creation.
  static auto* objects = new std::unordered_map<const ClassInfo*, std::shared_ptr<TypeObject>>;
  std::lock_guard lock(mutex);
  auto& slot = (*objects)[&info];
  if (!slot) slot = std::make_shared<TypeObject>(info);
  return slot;
}

namespace {

// typeof(classTable): the type object of a bound class.
int TypeOfImpl(lua_State* L) {
  detail::RequireCount(L, 1);
  const ClassInfo* info = nullptr;
  if (lua_istable(L, 1)) {
    lua_pushlightuserdata(L, &detail::kInfoKey);
    // The raw read runs no metamethod; without an entry the pointer stays null and the argument is
    // rejected below.
    lua_rawget(L, 1);
    info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
  }
  if (!info) detail::ThrowExpected(L, 1, "class table");
  PushObject(L, TypeObject::Of(*info));
  return 1;
}

}  // namespace

void RegisterTypeObjects(Registrar& r) {
  r.BeginClass<TypeObject>("Type");
  r.RegVar("Name", Getter<TypeObject, &TypeObject::Name>);
  r.RegVar("FullName", Getter<TypeObject, &TypeObject::FullName>);
  r.EndClass();
  r.RegFunction("typeof", Guarded<&TypeOfImpl>);
}

}  // namespace kvl::lua
