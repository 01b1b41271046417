/*
 * Runs the scene-bound helpers of GameUtil against a small engine that the tests drive by hand:
 * pointer hits, screen capture, sprite atlases and particle emission. A test builds its objects,
 * calls a static helper and, for captures, runs frames until the result can arrive. The raycaster
 * and the current component are static state of GameUtil that tests share. The fixture therefore
 * clears the raycaster before and after each test and owns the Player that the objects live in.
 */
#include <gtest/gtest.h>

#include "core/GameUtil.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/TextGenerator.h"
#include "platform/engine/Texture2D.h"

namespace kvl {
namespace {

using namespace kvl::engine;

class GameUtilScene : public ::testing::Test {
 protected:
  // The player is built before the raycaster is cleared. The destructor body likewise runs before
  // the member is destroyed, so the raycaster is let go while the engine still exists.
  GameUtilScene() : player(PlayerOptions{.virtualClock = true}) { GameUtil::set_Raycaster(nullptr); }
  ~GameUtilScene() override { GameUtil::set_Raycaster(nullptr); }

  // An object named `name` with a canvas, its raycaster and one image at (x, y, w, h).
  std::shared_ptr<GameObject> CanvasWithImage(const std::string& name, float x, float y, float w, float h) {
    auto canvas = GameObject::Create(name);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    auto element = GameObject::CreateUI("Image");
    element->transform().SetParent(canvas->transform_ptr(), false);
    auto& rt = static_cast<RectTransform&>(element->transform());
    // With the pivot in the corner, the tests can treat (x, y) as the rectangle's low corner and
    // (x + w, y + h) as its far one.
    rt.set_pivot({0, 0});
    rt.set_sizeDelta({w, h});
    rt.set_anchoredPosition({x, y});
    element->AddComponent<Image>();
    return canvas;
  }

  Player player;
};

TEST_F(GameUtilScene, PointerOverUiHitsTheCanvasElements) {
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  auto canvas = CanvasWithImage("Canvas", 10, 10, 100, 50);
  // The image spans 10 to 110 in x and 10 to 60 in y. The low edges count as inside and the far
  // ones as outside: (109, 59) hits and (110, 20) misses.
  struct Case {
    Vector2 pos;
    bool over;
  } cases[] = {{{20, 20}, true}, {{10, 10}, true}, {{109, 59}, true}, {{110, 20}, false}, {{5, 5}, false}};
  for (const Case& c : cases) EXPECT_EQ(GameUtil::IsPointerOverUIObject(c.pos), c.over) << c.pos.x << "," << c.pos.y;
  // The raycaster was never set by the test, so the queries above found it and stored it.
  EXPECT_EQ(GameUtil::Raycaster(), canvas->GetComponent<GraphicRaycaster>());

  // The canvas has a single image, so once that stops being a target the same point that hit
  // before must miss.
  canvas->GetComponentInChildren<Image>()->raycastTarget = false;
  EXPECT_FALSE(GameUtil::IsPointerOverUIObject({20, 20}));
}

TEST_F(GameUtilScene, PointerOverUiFindsTheCanvasAgainAfterItWasDestroyed) {
  auto first = CanvasWithImage("Canvas", 0, 0, 50, 50);
  EXPECT_TRUE(GameUtil::IsPointerOverUIObject({10, 10}));
  Object::DestroyImmediate(first);  // as a scene change does
  // The new image lies elsewhere on purpose. (10, 10) was inside the old one and (210, 210) is
  // inside the new one, so a stale raycaster would get both answers wrong.
  auto second = CanvasWithImage("Canvas", 200, 200, 50, 50);
  EXPECT_FALSE(GameUtil::IsPointerOverUIObject({10, 10}));
  EXPECT_TRUE(GameUtil::IsPointerOverUIObject({210, 210}));
  EXPECT_EQ(GameUtil::Raycaster(), second->GetComponent<GraphicRaycaster>());
}

TEST_F(GameUtilScene, PointerOverUiUsesALiveRaycasterSetByScript) {
  CanvasWithImage("Canvas", 0, 0, 50, 50);
  auto other = CanvasWithImage("Popup", 300, 300, 50, 50);
  // A raycaster that was set wins over the lookup: (10, 10) lies on the image of "Canvas" and
  // still counts as a miss.
  GameUtil::set_Raycaster(other->GetComponent<GraphicRaycaster>());
  EXPECT_FALSE(GameUtil::IsPointerOverUIObject({10, 10}));
  EXPECT_TRUE(GameUtil::IsPointerOverUIObject({310, 310}));
}

TEST_F(GameUtilScene, PointerOverUiWithoutCanvasRaycasterFails) {
  // Having no canvas and having one without a raycaster raise the same error, instead of answering
  // "not over the UI".
  EXPECT_THROW(GameUtil::IsPointerOverUIObject({0, 0}), std::logic_error);
  GameObject::Create("Canvas")->AddComponent<Canvas>();  // no raycaster
  EXPECT_THROW(GameUtil::IsPointerOverUIObject({0, 0}), std::logic_error);
}

TEST_F(GameUtilScene, CaptureScreenDeliversOneScreenSizedTextureAfterTheFrame) {
  // Set before the capture, since the texture is expected to take the screen's size.
  Screen::SetResolution(64, 32);
  auto singleton = GameObject::Create("Singleton");
  auto util = singleton->AddComponent<GameUtil>();
  EXPECT_EQ(GameUtil::_instance(), util.get());
  std::vector<std::shared_ptr<Texture2D>> shots;
  // The lambda refers to the local vector, which therefore has to outlive the frames run below.
  GameUtil::CaptureScreen([&](std::shared_ptr<Texture2D> t) { shots.push_back(std::move(t)); });
  EXPECT_TRUE(shots.empty());  // not before the frame is rendered
  player.RunFrame();
  // The second frame shows that a request is used up by one delivery; a repeat would make the
  // count 2.
  player.RunFrame();
  // Fatal, because the lines below index the vector.
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_NE(shots[0], nullptr);
  EXPECT_EQ(shots[0]->width(), 64);
  EXPECT_EQ(shots[0]->height(), 32);
}

TEST_F(GameUtilScene, CaptureScreenWithoutALiveComponentNeverCalls) {
  int calls = 0;
  auto count = [&](std::shared_ptr<Texture2D>) { ++calls; };
  // The precondition for the first call: no component may be left over from a test that ran
  // earlier in the same process.
  ASSERT_EQ(GameUtil::_instance(), nullptr);
  GameUtil::CaptureScreen(count);  // before any component
  player.RunFrame();

  auto singleton = GameObject::Create("Singleton");
  auto util = singleton->AddComponent<GameUtil>();
  GameUtil::CaptureScreen(count);  // pending when its component goes
  Object::DestroyImmediate(singleton);
  GameUtil::CaptureScreen(count);  // after it was destroyed
  // Two frames give a late or left-over request the chance to show itself before the count is
  // read.
  player.RunFrame();
  player.RunFrame();
  EXPECT_EQ(calls, 0);
}

TEST_F(GameUtilScene, SpriteAtlasHelpers) {
  auto texture = std::make_shared<Texture2D>(8, 8);
  auto atlas = std::make_shared<SpriteAtlas>("icons");
  EXPECT_TRUE(GameUtil::SpriteAtlasGetSprites(atlas).empty());
  for (const char* name : {"a", "b", "c"}) atlas->Add(std::make_shared<Sprite>(name, texture));
  auto sprites = GameUtil::SpriteAtlasGetSprites(atlas);
  ASSERT_EQ(sprites.size(), 3u);
  // Compared by index, so the order matters as well: index 1 must be "b".
  for (std::size_t i = 0; i < sprites.size(); ++i) EXPECT_EQ(sprites[i]->name(), std::string(1, char('a' + i)));
  EXPECT_THROW(GameUtil::SpriteAtlasGetSprites(nullptr), std::invalid_argument);

  std::shared_ptr<SpriteAtlas> received;
  // The callback runs before the call returns, as the result is checked without running a frame.
  GameUtil::SpriteAtlasBack([&](std::shared_ptr<SpriteAtlas> a) { received = std::move(a); }, atlas);
  EXPECT_EQ(received, atlas);
  EXPECT_THROW(GameUtil::SpriteAtlasBack(nullptr, atlas), std::invalid_argument);
}

TEST_F(GameUtilScene, EmitParamsOverridesLifetimeSizeRotationAndPosition) {
  auto ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
  engine::EmitParams params;
  params.velocity = Vector3{0, 1, 0};
  params.startColor = Color{1, 0, 0, 1};
  params.startSize = 9;  // replaced
  // After the settings come lifetime 2.5, rotation 45, size 0.25, position (1, 2, 3) and a count
  // of 4.
  GameUtil::EmitParams(ps, params, 2.5f, 45, 0.25f, 1, 2, 3, 4);
  ASSERT_EQ(ps->particleCount(), 4);
  for (const Particle& p : ps->particles()) {
    EXPECT_EQ(p.startLifetime, 2.5f);
    EXPECT_EQ(p.rotation, 45);
    EXPECT_EQ(p.startSize, 0.25f);
    EXPECT_EQ(p.position, (Vector3{1, 2, 3}));
    EXPECT_EQ(p.velocity, (Vector3{0, 1, 0}));  // kept from the settings
    EXPECT_EQ(p.startColor, (Color{1, 0, 0, 1}));
  }
  EXPECT_EQ(params.startSize, 9);  // the caller's settings are untouched
  // A count of 0 is valid and adds nothing, so the four earlier particles remain. A negative count
  // is refused.
  GameUtil::EmitParams(ps, params, 1, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_THROW(GameUtil::EmitParams(ps, params, 1, 0, 1, 0, 0, 0, -1), std::invalid_argument);
  EXPECT_THROW(GameUtil::EmitParams(nullptr, params, 1, 0, 1, 0, 0, 0, 1), std::invalid_argument);
}

TEST(GameUtilStatics, SharedTextGeneratorOfCapacity3000) {
  engine::TextGenerator& generator = GameUtil::local1();
  // Comparing addresses proves that both calls return one shared object and not equal copies.
  // Users of the generator thus share its state.
  EXPECT_EQ(&generator, &GameUtil::local1());
  EXPECT_GE(generator.capacity(), 3000);
  EXPECT_FALSE(GameUtil::encryptKey().empty());
}

}  // namespace
}  // namespace kvl
