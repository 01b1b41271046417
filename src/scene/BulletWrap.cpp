/*
 * Gives Lua the Bullet class, so that a script can construct a flight, set its fields and drive it
 * through Start, Update and IsOver. The quoted names are what scripts look up, while the member
 * pointers beside them tie each entry to the C++ class at compile time.
 */
#include "scene/BulletWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/Bullet.h"

namespace kvl {

void BulletWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using B = Bullet;
  Registrar r(state);
  // No base class is named, unlike the component bindings.
  r.BeginClass<B>("Bullet");
  r.RegFunction("Start", Function<B, &B::Start>);
  r.RegFunction("Update", Function<B, &B::Update>);
  r.RegFunction("IsOver", Function<B, &B::IsOver>);
  // New takes no arguments. BulletList binds no call that accepts a Bullet, so a flight made here
  // has to be advanced by the script that made it.
  r.RegFunction("New", Constructors<B, New<>>);
  // Each field is bound for reading and writing by member pointer. Renaming a member in C++ stops
  // the build here, but changing the quoted name only shows when a script runs.
  r.RegVar("fromId", Getter<B, &B::fromId>, Setter<B, &B::fromId>);
  r.RegVar("toId", Getter<B, &B::toId>, Setter<B, &B::toId>);
  r.RegVar("flyTime", Getter<B, &B::flyTime>, Setter<B, &B::flyTime>);
  r.RegVar("flyHeight", Getter<B, &B::flyHeight>, Setter<B, &B::flyHeight>);
  r.RegVar("fromTransform", Getter<B, &B::fromTransform>, Setter<B, &B::fromTransform>);
  r.RegVar("toTransform", Getter<B, &B::toTransform>, Setter<B, &B::toTransform>);
  r.RegVar("fromOffsetX", Getter<B, &B::fromOffsetX>, Setter<B, &B::fromOffsetX>);
  r.RegVar("fromOffsetY", Getter<B, &B::fromOffsetY>, Setter<B, &B::fromOffsetY>);
  r.RegVar("fromOffsetZ", Getter<B, &B::fromOffsetZ>, Setter<B, &B::fromOffsetZ>);
  r.RegVar("toOffsetX", Getter<B, &B::toOffsetX>, Setter<B, &B::toOffsetX>);
  r.RegVar("toOffsetY", Getter<B, &B::toOffsetY>, Setter<B, &B::toOffsetY>);
  r.RegVar("toOffsetZ", Getter<B, &B::toOffsetZ>, Setter<B, &B::toOffsetZ>);
  r.RegVar("startTime", Getter<B, &B::startTime>, Setter<B, &B::startTime>);
  r.RegVar("delayTime", Getter<B, &B::delayTime>, Setter<B, &B::delayTime>);
  r.RegVar("fromPosition", Getter<B, &B::fromPosition>, Setter<B, &B::fromPosition>);
  r.RegVar("toPosition", Getter<B, &B::toPosition>, Setter<B, &B::toPosition>);
  r.RegVar("invalid", Getter<B, &B::invalid>, Setter<B, &B::invalid>);
  r.RegVar("self", Getter<B, &B::self>, Setter<B, &B::self>);
  r.RegVar("selfBullet", Getter<B, &B::selfBullet>, Setter<B, &B::selfBullet>);
  r.RegVar("selfTransform", Getter<B, &B::selfTransform>, Setter<B, &B::selfTransform>);
  r.RegVar("emissionModule", Getter<B, &B::emissionModule>, Setter<B, &B::emissionModule>);
  r.EndClass();
}

}  // namespace kvl
