/*
 * Records what each camera would draw and moves that record between textures and the screen.
 * Camera::Render builds a RenderContents from the camera's settings and the renderers in view,
 * then writes it straight to the target or sends it through the image effects on the camera's
 * object, which pass it on, normally with Blit. The culling switch and the screen's record live in
 * one process-wide state, and every new draw copies the switch into its record.
 */
#include "platform/engine/Graphics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Internal.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"

namespace kvl::engine {

namespace {

struct GraphicsState {
  bool invertCulling = false;
  RenderContents screen;
};

GraphicsState& State() {
  static GraphicsState s;
  return s;
}

void WriteTo(const std::shared_ptr<RenderTexture>& target, RenderContents contents) {
  if (target) target->Write(std::move(contents));
  else State().screen = std::move(contents);
}

// Clip-space test: the box is out of view only when all its corners lie beyond one side.
bool InView(const Matrix4x4& viewProjection, const Bounds& b) {
  const Vector3 lo = b.min(), hi = b.max();
  // The bits of i choose the corner: i = 5 (binary 101) takes hi.x, lo.y and hi.z.
  Vector4 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = viewProjection * Vector4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}, 1);
  auto beyond = [&](auto outside) { return std::all_of(std::begin(c), std::end(c), outside); };
  // Comparing with w avoids dividing by it: x = 3 with w = 2 lies beyond the right side. A box
  // whose corners are beyond different sides still counts as in view, even if it misses the
  // volume.
  return !(beyond([](Vector4 v) { return v.x < -v.w; }) || beyond([](Vector4 v) { return v.x > v.w; }) ||
           beyond([](Vector4 v) { return v.y < -v.w; }) || beyond([](Vector4 v) { return v.y > v.w; }) ||
           beyond([](Vector4 v) { return v.z < -v.w; }) || beyond([](Vector4 v) { return v.z > v.w; }));
}

std::vector<int> RenderersInView(const Camera& cam, const Matrix4x4& viewProjection) {
  std::vector<int> ids;
  for (const auto& go : TheWorld().LiveObjects()) {
    // Layer 3 tests bit value 8; set_layer keeps layers within 0..31, so the shift fits the mask.
    if (!go->activeInHierarchy() || (cam.cullingMask & (1 << go->layer())) == 0) continue;
    for (const auto& r : go->GetComponents<Renderer>())
      if (r->isActiveAndEnabled() && InView(viewProjection, r->bounds())) ids.push_back(r->GetInstanceID());
  }
  return ids;
}

RenderContents DrawView(const Camera& cam) {
  RenderContents c;
  c.drawn = true;
  c.cameraId = cam.GetInstanceID();
  c.frame = Time::frameCount();
  c.clearFlags = cam.clearFlags;
  c.clearColor = cam.backgroundColor;
  c.position = cam.transform().position();
  c.rotation = cam.transform().rotation();
  c.projection = cam.projectionMatrix();
  c.worldToCamera = cam.worldToCameraMatrix();
  c.cullingMask = cam.cullingMask;
  c.invertCulling = State().invertCulling;
  // The product applies worldToCamera first and the projection second. It uses the matrices just
  // stored, so the renderer list agrees with the record.
  c.renderers = RenderersInView(cam, c.projection * c.worldToCamera);
  return c;
}

// Both pointers refer to the same object: InvokeCallback needs the component side, the call itself
// the effect side.
struct Effect {
  ScriptComponent* component;
  ImageEffect* effect;
};

std::vector<Effect> EffectsOn(GameObject& go) {
  std::vector<Effect> out;
  for (const auto& s : go.GetComponents<ScriptComponent>())
    if (auto* e = dynamic_cast<ImageEffect*>(s.get()); e && s->ReceivesEvents()) out.push_back({s.get(), e});
  return out;
}

// Sizes are rounded and kept to at least 1, so a view 0.3 pixels wide still gets a texture 1 pixel
// wide.
std::shared_ptr<RenderTexture> TemporaryFor(const Camera& cam) {
  const Rect p = cam.pixelRect();
  auto size = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 1, RenderTexture::kMaxSize); };
  return std::make_shared<RenderTexture>(size(p.width), size(p.height), 24);
}

}  // namespace

void Camera::Render() {
  GameObject* go = gameObjectRaw();
  if (!Object::IsAlive(this) || !go) throw std::logic_error("Render of a destroyed camera");
  RenderContents drawn = DrawView(*this);
  const std::vector<Effect> effects = EffectsOn(*go);
  if (effects.empty()) return WriteTo(targetTexture, std::move(drawn));
  // Keep the target: an effect may change it while it runs.
  const std::shared_ptr<RenderTexture> target = targetTexture;
  auto source = TemporaryFor(*this);
  source->Write(std::move(drawn));
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // With two effects, the first copies the camera's image from one temporary texture to another,
    // and the second copies that into the target, where null means the screen.
    auto destination = i + 1 == effects.size() ? target : TemporaryFor(*this);
    InvokeCallback(*effects[i].component, "OnRenderImage",
                   [&] { effects[i].effect->OnRenderImage(source, destination); });
    // The texture just written becomes the next effect's input, so the effects build on each other
    // in component order.
    source = destination;
  }
}

bool Graphics::invertCulling() { return State().invertCulling; }
void Graphics::set_invertCulling(bool value) { State().invertCulling = value; }

void Graphics::Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination) {
  if (!source) throw std::invalid_argument("Blit needs a source texture");
  WriteTo(destination, source->contents());
}

void Graphics::Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const Material& material, int pass) {
  if (!source) throw std::invalid_argument("Blit needs a source texture");
  const int passes = material.passCount();
  if (pass < -1 || pass >= passes)
    throw std::invalid_argument("Blit pass " + std::to_string(pass) + " is not a pass of " + material.shader()->name());
  // Works on a copy, so the source keeps its own pass list, even though the copy's grows.
  RenderContents c = source->contents();
  // With three passes, -1 runs p over 0, 1 and 2, while pass 1 runs p = 1 alone.
  for (int p = pass == -1 ? 0 : pass; p < (pass == -1 ? passes : pass + 1); ++p)
    c.passes.emplace_back(material.GetInstanceID(), p);
  WriteTo(destination, std::move(c));
}

const RenderContents& Graphics::screen() { return State().screen; }

void Graphics::RenderCameras() {
  auto cameras = Camera::allCameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](const auto& a, const auto& b) { return a->depth < b->depth; });
  // Each write replaces the whole record, so among cameras drawing to the screen the last one
  // drawn is what screen() reports.
  for (const auto& cam : cameras) cam->Render();
}

void Graphics::Reset() { State() = {}; }

}  // namespace kvl::engine
