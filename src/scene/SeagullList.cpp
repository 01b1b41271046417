/*
 * Moves tagged objects around ellipses, one flight row per object. SetSeagull gathers the objects
 * on its first call, stores a row and sets the starting heading; Update then computes each
 * position afresh from the time since mStartTime, while the heading is turned a little every
 * frame. seagullList, transformList and dataList share one index, which is the id scripts pass.
 */
#include "scene/SeagullList.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/Time.h"
#include "platform/lua/bind/Shapes.h"

namespace kvl {

namespace e = engine;

namespace {

constexpr const char* kSeagullTag = "tag3";
constexpr float kPi = std::numbers::pi_v<float>;

// A row whose rotateTime is 0 was never given by SetSeagull (which refuses 0).
bool HasFlight(const SeagullList::Row& r) { return r[0] != 0; }

void SetAnimationTime(e::GameObject& seagull, const std::string& state, float time) {
  auto animation = seagull.GetComponent<e::Animation>();
  if (!animation) return;
  if (e::AnimationState* s = animation->GetState(state)) s->time = time;
}

}  // namespace

void SeagullList::CollectSeagulls() {
  e::GameObject& self = *gameObject();
  // Only active objects are found: the seagulls are active while this object is.
  self.SetActive(true);
  seagullList = e::GameObject::FindGameObjectsWithTag(kSeagullTag);
  transformList.clear();
  for (const auto& go : seagullList) transformList.push_back(go->transform_ptr());
  // One zeroed row per seagull: a rotateTime of 0 marks it as not flying yet, and Fly skips it.
  dataList.assign(seagullList.size(), Row{});
  // Leaves the object inactive whatever it was before, so Update waits until something activates
  // it again.
  self.SetActive(false);
}

void SeagullList::SetSeagull(int id, float rotateTime, float radius, float flyCenterX, float flyCenterY,
                             float flyCenterZ, float flyScaleX, float flyScaleY, float time) {
  if (!gameObject()) throw std::logic_error("SetSeagull on a destroyed SeagullList");
  if (rotateTime == 0 || !std::isfinite(rotateTime))
    throw std::invalid_argument("SetSeagull: rotateTime must be a nonzero number, got " + std::to_string(rotateTime));
  if (!IsInit) CollectSeagulls();
  // Set even when nothing was found, so later calls do not search again.
  IsInit = true;
  mStartTime = e::Time::time();
  const int n = static_cast<int>(transformList.size());
  if (id < 0 || id >= n)
    throw std::out_of_range("SetSeagull: seagull id " + std::to_string(id) +
                            (n == 0 ? " (no seagull was found)" : " outside 0.." + std::to_string(n - 1)));
  const auto i = static_cast<std::size_t>(id);
  dataList[i] = {rotateTime, radius, flyCenterX, flyCenterY, flyCenterZ, flyScaleX, flyScaleY, time};
  e::Transform& t = *transformList[i];
  // Takes off the present yaw first, so a repeated call does not add to the last heading.
  t.Rotate(e::Vector3::up(), -t.localEulerAngles().y);
  // Matches the phase at clock zero: rotateTime 10 and time 5 give 180 + 18 * 5 = 270 degrees, the
  // 90 beyond 180 being the angle Fly starts from.
  t.Rotate(e::Vector3::up(), 180 + (180 / rotateTime) * time);
  SetAnimationTime(*seagullList[i], animationName, time);
  // Parked far off until the next Fly puts it on its ellipse.
  t.set_position({-2000, 0, 0});
}

void SeagullList::SetHeroPosition(int x, int y) {
  mHeroX = x;
  mHeroY = y;
}

void SeagullList::Update() {
  if (!IsInit) return;
  const float now = e::Time::time(), dt = e::Time::deltaTime();
  for (std::size_t i = 0; i < transformList.size() && i < dataList.size(); ++i) Fly(i, now, dt);
}

// One lap of the ellipse takes 2 * rotateTime seconds; the heading turns 360 degrees in
// the same time and the bob shares the phase.
void SeagullList::Fly(std::size_t i, float now, float deltaTime) {
  const Row& r = dataList[i];
  const auto& t = transformList[i];
  if (!HasFlight(r) || !e::Object::IsAlive(t)) return;
  // With rotateTime 10, time 0 and 5 seconds gone, theta / r[0] is pi / 2, so s is 1 and c is
  // about 0. Radius 100, flyScaleX 2, flyCenterX 50 and mHeroX 30 then give x = 200 - 30 + 50 =
  // 220, and y is flyCenterY + 5. The hero's y shifts z, not the height.
  const float theta = (now - mStartTime + r[7]) * kPi;
  const float s = std::sin(theta / r[0]), c = std::cos(theta / r[0]);
  mVector3 = {s * r[1] * r[5] - static_cast<float>(mHeroX) + r[2], r[3] + 5 * s,
              c * r[1] * r[6] - static_cast<float>(mHeroY) + r[4]};
  t->set_position(mVector3);
  t->Rotate(e::Vector3::up(), (180 / r[0]) * deltaTime);
}

// ---------------------------------------------------------------- raw Lua forms

namespace {

void SetSeagullOf(SeagullList& self, int id, float rotateTime, float radius, float flyCenterX, float flyCenterY,
                  float flyCenterZ, float flyScaleX, float flyScaleY, float time) {
  self.SetSeagull(id, rotateTime, radius, flyCenterX, flyCenterY, flyCenterZ, flyScaleX, flyScaleY, time);
}

void SetHeroPositionOf(SeagullList& self, int x, int y) { self.SetHeroPosition(x, y); }

}  // namespace

// Arguments are read in order whatever their count, so the first bad one is the one
// reported.
constinit const lua::Entry SeagullList::LuaSetSeagull = lua::Uncounted<SeagullList, lua::Fn<&SetSeagullOf>>;
constinit const lua::Entry SeagullList::LuaSetHeroPosition = lua::Uncounted<SeagullList, lua::Fn<&SetHeroPositionOf>>;

}  // namespace kvl
