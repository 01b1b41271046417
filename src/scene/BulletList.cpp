/*
 * Runs the projectile flights and tells the scripts when each is over. AddBullet validates the
 * objects, fills in a Bullet and places it at once; Update then advances the flights and
 * afterwards reports and removes the finished ones.
 */
#include "scene/BulletList.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "script/core/LuaEventType.h"
#include "script/core/ScriptHost.h"
#include "script/core/ScriptObjects.h"

namespace kvl {

namespace e = engine;

namespace {

constexpr const char* kBallChild = "GameObject";

// The reference is good only while the caller's pointer keeps the object.
const e::GameObject& Required(const std::shared_ptr<e::GameObject>& go, const char* what) {
  if (!e::Object::IsAlive(go)) throw std::invalid_argument(std::string("AddBullet: the ") + what + " object is missing");
  return *go;
}

}  // namespace

void BulletList::AddBullet(int fromId, int toId, float flyTime, float flyHeight, float fromOffsetX,
                           float fromOffsetY, float fromOffsetZ, float toOffsetX, float toOffsetY, float toOffsetZ,
                           const std::shared_ptr<e::GameObject>& from, const std::shared_ptr<e::GameObject>& to,
                           const std::shared_ptr<e::GameObject>& self) {
  // All lookups that can refuse the call come before the first change, so a refusal leaves the
  // projectile and the list as they were.
  Required(from, "from");
  Required(to, "to");
  const e::GameObject& projectile = Required(self, "projectile");
  auto particles = projectile.GetComponent<e::ParticleSystem>();
  if (!particles) throw std::invalid_argument("AddBullet: " + projectile.name() + " has no particle system");
  auto ball = projectile.transform().Find(kBallChild);
  if (!ball) throw std::invalid_argument("AddBullet: " + projectile.name() + " has no child named \"GameObject\"");

  auto b = std::make_shared<Bullet>();
  b->fromId = fromId;
  b->toId = toId;
  b->fromOffsetX = fromOffsetX, b->fromOffsetY = fromOffsetY, b->fromOffsetZ = fromOffsetZ;
  b->toOffsetX = toOffsetX, b->toOffsetY = toOffsetY, b->toOffsetZ = toOffsetZ;
  b->flyTime = flyTime;
  b->flyHeight = flyHeight;
  b->fromTransform = from->transform_ptr();
  b->toTransform = to->transform_ptr();
  b->startTime = e::Time::time();
  b->self = self;
  b->selfTransform = self->transform_ptr();
  b->invalid = false;
  b->emissionModule = particles->emission();
  // Bullet::Update returns at once while emission is off, so this has to precede the call below.
  b->emissionModule.set_enabled(true);
  b->selfBullet = ball;
  // Landing scales this child to zero, so a projectile that is used again must get its size back.
  ball->set_localScale({100, 100, 100});
  b->Update();        // onto the start point ...
  particles->Clear();  // ... without a trail from where the projectile was
  bulletList.push_back(std::move(b));
}

// Drops the flights without sending their over events.
void BulletList::CleanAll() { bulletList.clear(); }

// Matches either end. The flight goes on, but towards the last positions it recorded.
void BulletList::InvalidBulletById(int id) {
  for (const auto& b : bulletList)
    if (b->toId == id || b->fromId == id) b->invalid = true;
}

void BulletList::Update() {
  const std::size_t n = bulletList.size();
  for (std::size_t i = 0; i < n; ++i) bulletList[i]->Update();
  // Latest first.  The event may change the list: indices past its end are skipped and
  // the flight reported is the one removed, wherever it is by then.
  for (std::size_t i = n; i-- > 0;) {
    // If the event for the last of three flights empties the list, indices 1 and 0 are skipped
    // here.
    if (i >= bulletList.size()) continue;
    // A copy of the pointer, not a reference into the list: the event may drop the list's own
    // while the flight is still in use.
    const std::shared_ptr<Bullet> b = bulletList[i];
    if (!b->IsOver()) continue;
    SendOver(*b);
    if (auto at = std::find(bulletList.begin(), bulletList.end(), b); at != bulletList.end()) bulletList.erase(at);
  }
}

void BulletList::SendOver(const Bullet& bullet) {
  // The function is kept between events and looked up again only when it is no longer alive.
  if (!mLuaFunc.IsAlive()) mLuaFunc = ScriptHost::GetFunction("AppearEvent");
  ScriptHost::CallFunction(mLuaFunc, {ScriptObject(bullet.self), LuaEventType::OnBulletOver});
}

}  // namespace kvl
