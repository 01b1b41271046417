// GameUtil: the component itself, the pointer-over-interface test, the screenshot, the
// sprite-atlas and particle helpers.
#include "core/GameUtil.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PointerEventData.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/TextGenerator.h"
#include "platform/engine/Texture2D.h"

namespace kvl {

using engine::Object;

std::atomic<GameUtil*> GameUtil::instance_{nullptr};

GameUtil::GameUtil() { instance_.store(this); }

GameUtil::~GameUtil() {
  GameUtil* self = this;
  instance_.compare_exchange_strong(self, nullptr);  // a newer component stays
}

engine::TextGenerator& GameUtil::local1() {
  static engine::TextGenerator* generator = [] {
    Statics();  // the cipher key first, as the set-up orders it
    return new engine::TextGenerator(3000);  // lives for the whole process
  }();
  return *generator;
}

// ---- pointer over interface ----

namespace {

std::shared_ptr<engine::GraphicRaycaster>& CachedRaycaster() {
  static std::shared_ptr<engine::GraphicRaycaster> raycaster;
  return raycaster;
}

// The cache is found again once its component was destroyed (e.g. by a scene change).
engine::GraphicRaycaster& CanvasRaycaster() {
  auto& cached = CachedRaycaster();
  if (!Object::IsAlive(cached)) {
    auto canvas = engine::GameObject::Find("Canvas");
    cached = canvas ? canvas->GetComponent<engine::GraphicRaycaster>() : nullptr;
  }
  if (!cached) throw std::logic_error("IsPointerOverUIObject: no object \"Canvas\" with a GraphicRaycaster");
  return *cached;
}

}  // namespace

std::shared_ptr<engine::GraphicRaycaster> GameUtil::Raycaster() { return CachedRaycaster(); }

void GameUtil::set_Raycaster(std::shared_ptr<engine::GraphicRaycaster> raycaster) {
  CachedRaycaster() = std::move(raycaster);
}

bool GameUtil::IsPointerOverUIObject(engine::Vector2 pos) {
  engine::GraphicRaycaster& raycaster = CanvasRaycaster();
  engine::PointerEventData eventData(engine::EventSystem::current());
  eventData.position = pos;
  std::vector<engine::RaycastResult> results;
  raycaster.Raycast(eventData, results);
  return !results.empty();
}

// ---- screenshot ----

void GameUtil::CaptureScreen(TextureCallback complete) {
  GameUtil* self = _instance();
  if (!Object::IsAlive(self)) return;
  self->StartEndOfFrameRoutine([complete = std::move(complete)] {
    auto texture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    if (complete) complete(std::move(texture));
    return false;  // one step
  });
}

// ---- sprite atlases and particles ----

namespace {

template <class T>
T& Require(const std::shared_ptr<T>& p, const char* what) {
  if (!Object::IsAlive(p)) throw std::invalid_argument(std::string(what) + " is null or destroyed");
  return *p;
}

}  // namespace

void GameUtil::SpriteAtlasBack(const SpriteAtlasCallback& action, std::shared_ptr<engine::SpriteAtlas> spriteAtlas) {
  if (!action) throw std::invalid_argument("SpriteAtlasBack: action is null");
  action(std::move(spriteAtlas));
}

std::vector<std::shared_ptr<engine::Sprite>> GameUtil::SpriteAtlasGetSprites(
    const std::shared_ptr<engine::SpriteAtlas>& spriteAtlas) {
  engine::SpriteAtlas& atlas = Require(spriteAtlas, "SpriteAtlasGetSprites: spriteAtlas");
  std::vector<std::shared_ptr<engine::Sprite>> sprites(static_cast<std::size_t>(atlas.spriteCount()));
  atlas.GetSprites(sprites);
  return sprites;
}

void GameUtil::EmitParams(const std::shared_ptr<engine::ParticleSystem>& particleSystem,
                          const engine::EmitParams& emitParams, float startLifetime, float rotation, float startSize,
                          float x, float y, float z, int count) {
  engine::ParticleSystem& system = Require(particleSystem, "EmitParams: particleSystem");
  engine::EmitParams params = emitParams;
  params.startLifetime = startLifetime;
  params.startSize = startSize;
  params.rotation = rotation;
  params.position = engine::Vector3{x, y, z};
  system.Emit(params, count);
}

void GameUtil::Test(const std::function<void()>& complete) {
  if (!complete) throw std::invalid_argument("Test: complete is null");
  complete();
}

}  // namespace kvl
