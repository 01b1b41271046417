/*
 * Carries out the frame steps for mouse callbacks, animations, particles and renderer visibility.
 * A small static state remembers the object pressed by the mouse and whether the current frame has
 * been rendered. The player is expected to call BeginFrameEvents first and EndRenderEvents after
 * the render hooks, since FrameRendered reports only what those two last set. Objects are visited
 * through a copied list, because script callbacks may create or destroy some on the way.
 */
#include "platform/engine/EngineEvents.h"

#include <memory>

#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Internal.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"

namespace kvl::engine {

struct RendererAccess {
  static bool& visible(Renderer& r) { return r.visible_; }
};

namespace {

struct EventState {
  // Weak, so a held button does not keep a destroyed object in memory.
  std::weak_ptr<GameObject> mousePressed;  // object that got OnMouseDown, until the release
  bool frameRendered = true;
};

EventState& State() {
  static EventState s;
  return s;
}

// Callbacks may create objects: walk a copy.
std::vector<std::shared_ptr<GameObject>> ObjectsSnapshot() { return TheWorld().LiveObjects(); }

// Components are tested one by one just before the call, since fn on an earlier one may have
// destroyed a later one. The enabled switch is not tested here; StepAnimations does that itself.
template <class T, class F>
void ForEachActive(F&& fn) {
  for (const auto& go : ObjectsSnapshot()) {
    if (go->IsBeingDestroyed() || !go->activeInHierarchy()) continue;
    for (const auto& c : go->GetComponents<T>())
      if (!c->IsBeingDestroyed() && !c->IsPendingDestroy()) fn(*c);
  }
}

std::shared_ptr<GameObject> MouseHit() {
  auto cam = Camera::main();
  if (!cam) return nullptr;
  RaycastHit hit;
  Ray ray = cam->ScreenPointToRay(Input::mousePosition());
  // Only layers that the camera draws and that default raycasts accept can be hit, and nothing
  // beyond the far clip plane.
  if (!Physics::Raycast(ray, hit, cam->farClipPlane, cam->cullingMask & Physics::kDefaultRaycastLayers)) return nullptr;
  return hit.collider->gameObject();
}

// Clip-space test of the box's corners against each side of the view volume.
bool SeenBy(const Camera& cam, const Bounds& b) {
  const Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
  const Vector3 lo = b.min(), hi = b.max();
  Vector4 c[8];
  // The three bits of i choose low or high per axis, which gives all eight corners: i = 5 (binary
  // 101) takes hi.x, lo.y, hi.z.
  for (int i = 0; i < 8; ++i)
    c[i] = vp * Vector4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}, 1);
  auto allOutside = [&](auto outside) {
    for (const Vector4& v : c)
      if (!outside(v)) return false;
    return true;
  };
  // The box is unseen only when all corners lie beyond the same side. A box larger than the view,
  // with every corner outside but on different sides, thus still counts as seen. Comparing with w
  // instead of dividing by it also handles corners behind the camera.
  return !(allOutside([](Vector4 v) { return v.x < -v.w; }) || allOutside([](Vector4 v) { return v.x > v.w; }) ||
           allOutside([](Vector4 v) { return v.y < -v.w; }) || allOutside([](Vector4 v) { return v.y > v.w; }) ||
           allOutside([](Vector4 v) { return v.z < -v.w; }) || allOutside([](Vector4 v) { return v.z > v.w; }));
}

bool IsSeen(const Renderer& r, const std::vector<std::shared_ptr<Camera>>& cameras) {
  if (!r.isActiveAndEnabled()) return false;
  const int layer = r.gameObjectRaw()->layer();
  const Bounds b = r.bounds();
  // Layer 3 is tested with bit 1 << 3 = 8 of the culling mask. One camera that sees the box is
  // enough; with no cameras the result is false.
  for (const auto& cam : cameras)
    if ((cam->cullingMask & (1 << layer)) != 0 && SeenBy(*cam, b)) return true;
  return false;
}

void UpdateVisibility() {
  const auto cameras = Camera::allCameras();
  // Inactive objects are visited too, unlike in ForEachActive, so that a renderer that was just
  // switched off has its flag cleared.
  for (const auto& go : ObjectsSnapshot()) {
    for (const auto& r : go->GetComponents<Renderer>()) {
      if (r->IsBeingDestroyed() || r->IsPendingDestroy()) continue;
      const bool seen = IsSeen(*r, cameras);
      bool& visible = RendererAccess::visible(*r);
      if (seen == visible) continue;
      // Stored before the callbacks run, so they already see the new state, and the next frame
      // sends nothing unless visibility changes again.
      visible = seen;
      if (seen) ScriptComponent::SendToObject(*go, "OnBecameVisible", [](ScriptComponent& s) { s.OnBecameVisible(); });
      else ScriptComponent::SendToObject(*go, "OnBecameInvisible", [](ScriptComponent& s) { s.OnBecameInvisible(); });
    }
  }
}

}  // namespace

void BeginFrameEvents() { State().frameRendered = false; }

void SendMouseEvents() {
  EventState& s = State();
  // The press is handled before the release, so a click that begins and ends within one frame
  // still delivers both callbacks.
  if (Input::GetMouseButtonDown(0)) {
    s.mousePressed.reset();
    if (auto go = MouseHit()) {
      s.mousePressed = go;
      ScriptComponent::SendToObject(*go, "OnMouseDown", [](ScriptComponent& c) { c.OnMouseDown(); });
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    // The release goes to the object that was pressed, wherever the pointer is now. The lock can
    // succeed for a destroyed object that something else still holds, hence the IsAlive test.
    auto go = s.mousePressed.lock();
    s.mousePressed.reset();
    if (go && Object::IsAlive(go))
      ScriptComponent::SendToObject(*go, "OnMouseUp", [](ScriptComponent& c) { c.OnMouseUp(); });
  }
}

void StepAnimations(float deltaTime) {
  ForEachActive<Animation>([&](Animation& a) {
    if (a.enabled()) a.Step(deltaTime);
  });
}

void RenderEvents() {
  const float dt = Time::deltaTime();
  ForEachActive<ParticleSystem>([&](ParticleSystem& p) { p.Simulate(dt); });
  UpdateVisibility();
}

void EndRenderEvents() { State().frameRendered = true; }

// Forgets a pending press and makes FrameRendered() true again, as it is before the first frame.
void ResetEvents() { State() = EventState{}; }

bool FrameRendered() { return State().frameRendered; }

}  // namespace kvl::engine
