/*
 * Tests scene loading, object lookup and destruction, mostly through the order of the callbacks
 * that Recorder components write to a journal. The fixture registers two scenes as functions that
 * build their objects; a plain load runs the function within the call, an async load at the start
 * of a later frame. Frames(n) moves the player on, and Take() hands over the journal so far and
 * empties it. Tests call Take() once before the part they check, to drop the start-up events.
 */
#include <gmock/gmock.h>

#include "EngineTestUtil.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;

// Registers the two scenes used by the tests. Their build functions capture the fixture, so they
// must not run after it is gone.
class Scenes : public EngineTest {
 protected:
  Scenes() {
    SceneManager::RegisterScene(0, "Boot", [this] { AddRecorder(GameObject::Create("bootObj"), "boot"); });
    SceneManager::RegisterScene(1, "Game", [this] {
      auto go = GameObject::Create("gameObj");
      go->set_tag("Player");
      AddRecorder(go, "game");
    });
  }
};

TEST_F(Scenes, AsyncLoadCompletesAtTheStartOfTheNextFrameAndKeepsSurvivors) {
  SceneManager::LoadScene(0);
  auto keeper = GameObject::Create("keeper");
  Object::DontDestroyOnLoad(keeper);
  AddRecorder(keeper, "keep");
  auto boot = GameObject::Find("bootObj");
  Frames(1);
  // Drops the events from loading and starting the first scene, so the list below holds only those
  // of the switch.
  Take();

  auto op = SceneManager::LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(Object::IsAlive(boot));
  bool hooked = false;
  // The hook copies isDone rather than just noting that it ran, which shows that the operation
  // already counts as done when hooks are called.
  op->AddCompletedHook([&](AsyncOperation& o) { hooked = o.isDone(); });
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_TRUE(hooked);
  // Old objects go before the new scene is built; the new components start in this frame.
  EXPECT_THAT(Take(), ElementsAre("boot.OnDisable", "boot.OnDestroy", "game.Awake", "game.OnEnable", "game.Start",
                                  "keep.FixedUpdate", "game.FixedUpdate", "keep.Update", "game.Update",
                                  "keep.LateUpdate", "game.LateUpdate"));
  EXPECT_FALSE(Object::IsAlive(boot));
  EXPECT_TRUE(Object::IsAlive(keeper));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  // An object kept across loads moves out of the loaded scene into one of its own.
  EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
}

TEST_F(Scenes, LoadSceneInsideAFrameBuildsAtOnceAndDropsTheOldAtStepEnd) {
  SceneManager::LoadScene(0);
  auto boot = GameObject::Find("bootObj");
  auto r = boot->GetComponent<Recorder>();
  // One full frame first, so the old component's Start is over before the load happens inside its
  // Update.
  Frames(1);
  Take();
  r->onUpdate = [&] {
    SceneManager::LoadScene(1);
    EXPECT_NE(GameObject::Find("gameObj"), nullptr);
    EXPECT_EQ(GameObject::Find("bootObj"), nullptr);  // its scene is unloaded
    EXPECT_TRUE(Object::IsAlive(boot));               // but it goes at the end of the step
  };
  Frames(1);
  // The new component gets Awake and OnEnable within the load call but no Start or Update in this
  // frame. The old one is gone before LateUpdate, so that event is absent.
  EXPECT_THAT(Take(), ElementsAre("boot.FixedUpdate", "boot.Update", "game.Awake", "game.OnEnable", "boot.OnDisable",
                                  "boot.OnDestroy"));
  EXPECT_FALSE(Object::IsAlive(boot));
}

TEST_F(Scenes, HeldBackAsyncLoadWaitsAtNinetyPercent) {
  auto op = SceneManager::LoadSceneAsync(1);
  // Has to be cleared before the next frame, which would otherwise complete the load.
  op->allowSceneActivation = false;
  Frames(2);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("gameObj"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsAClearErrorAndUnloadsNothing) {
  auto go = GameObject::Create("stay");
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type. The async call too must throw at once, not in a later frame.
  for (auto load : {+[] { SceneManager::LoadScene(7); }, +[] { SceneManager::LoadSceneAsync(7); }}) {
    try {
      load();
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      // The message has to name the index that was asked for.
      EXPECT_THAT(e.what(), ::testing::HasSubstr("7"));
    }
  }
  EXPECT_THROW(SceneManager::LoadScene("Nowhere"), std::out_of_range);
  EXPECT_TRUE(Object::IsAlive(go));
  EXPECT_EQ(GameObject::Find("stay"), go);
}

TEST_F(Scenes, FindByNameAndTagSeesActiveObjectsOnly) {
  SceneManager::LoadScene(1);
  auto second = GameObject::Create("gameObj");
  second->set_tag("Player");
  auto hidden = GameObject::Create("hidden");
  hidden->set_tag("Player");
  hidden->SetActive(false);

  auto first = GameObject::Find("gameObj");
  ASSERT_NE(first, nullptr);
  // Both objects carry the same name, and the lookup returns the older one, built by the scene.
  EXPECT_NE(first, second);  // first in creation order
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  // Both active objects come back in creation order; the hidden one has the tag too but is left
  // out.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector{first, second}));
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Nothing").empty());
  EXPECT_EQ(GameObject::FindWithTag("Untagged"), nullptr);
}

TEST_F(Scenes, DestroyedObjectsReadAsAbsentWhileReferenced) {
  auto go = GameObject::Create("gone");
  auto r = AddRecorder(go, "r");
  auto t = go->transform_ptr();
  const int id = go->GetInstanceID();
  // Called outside a frame, so the object, its component and its transform count as destroyed
  // straight away.
  Object::Destroy(go);
  EXPECT_FALSE(Object::IsAlive(go));
  EXPECT_FALSE(Object::IsAlive(r));
  EXPECT_FALSE(Object::IsAlive(t));
  EXPECT_EQ(go->GetInstanceID(), id);  // still in memory
  EXPECT_EQ(go->ToString(), "null");
  // The held pointers keep the memory valid, so the id and the name can still be read. Links to
  // other parts are cut: the object reads as null, and asking for the transform throws.
  EXPECT_EQ(r->gameObject(), nullptr);
  EXPECT_EQ(r->name(), "gone");
  EXPECT_THROW(r->transform(), std::logic_error);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("gone"), nullptr);
  EXPECT_FALSE(Object::IsAlive(static_cast<Object*>(nullptr)));
}

TEST_F(Scenes, SceneRootsAndSceneLoadedHooks) {
  std::vector<std::string> loaded;
  // The hook writes to a local vector, so it must be removed before the test ends.
  HookId id = SceneManager::AddSceneLoadedHook([&](const Scene& s) { loaded.push_back(s.name()); });
  SceneManager::LoadScene(0);
  SceneManager::LoadScene("Game");
  SceneManager::RemoveSceneLoadedHook(id);
  SceneManager::LoadScene(0);
  EXPECT_THAT(loaded, ElementsAre("Boot", "Game"));
  auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
  // Loading replaces the current scene, so three loads leave one scene with one root, not three.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "bootObj");
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, BadRegistrationsAreRefused) {
  EXPECT_THROW(SceneManager::RegisterScene(-1, "x", [] {}), std::invalid_argument);
  // A missing build function is refused at registration, not at the first load.
  EXPECT_THROW(SceneManager::RegisterScene(3, "x", nullptr), std::invalid_argument);
}

TEST_F(Scenes, IdsAreUniqueAndNonZero) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  EXPECT_NE(a->GetInstanceID(), 0);
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
  // An object and its transform are separate objects with separate ids.
  EXPECT_NE(a->GetInstanceID(), a->transform().GetInstanceID());
}

}  // namespace
}  // namespace kvl::engine::test
