/*
 * Tests materials as stores of named properties, the registry of shaders, and the life of a render
 * texture from creation to release. A material is built on a shader, takes its pass count from it,
 * and can be copied into an instance that changes on its own. Property ids and registered shaders
 * are reached through static functions and shared by the tests here, so a shader name used to show
 * a failed lookup must not be registered elsewhere in the same run.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "EngineTestUtil.h"
#include "platform/engine/Material.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture2D.h"

namespace kvl::engine::test {
namespace {

// Makes a new shader and a new material on each call, so values set in one test do not carry over
// to another.
std::shared_ptr<Material> NewMaterial(const std::string& shader = "Test/Plain", int passes = 1) {
  return std::make_shared<Material>(std::make_shared<Shader>(shader, passes));
}

TEST(RenderMaterial, PropertiesByNameAndIdShareSlots) {
  auto m = NewMaterial();
  const int strength = Shader::PropertyToID("_Strength");
  EXPECT_EQ(Shader::PropertyToID("_Strength"), strength);
  EXPECT_NE(Shader::PropertyToID("_Other"), strength);
  EXPECT_EQ(Shader::IdToPropertyName(strength), "_Strength");
  // An id that was not handed out gives an empty name rather than an exception.
  EXPECT_EQ(Shader::IdToPropertyName(-3), "");

  // Never-set properties read as their kind's default.
  EXPECT_FALSE(m->HasProperty("_Strength"));
  EXPECT_EQ(m->GetFloat("_Strength"), 0);
  EXPECT_EQ(m->GetVector("_Dir"), Vector4{});
  EXPECT_TRUE(m->GetMatrix("_Mat").IsIdentity());
  EXPECT_EQ(m->GetTexture("_Tex"), nullptr);

  // Set by id here and read by name below; "_Dir" goes the other way, so both routes must end in
  // the same slot.
  m->SetFloat(strength, 10);
  m->SetVector("_Dir", {0, -0.3f, 0, 1});
  m->set_color({1, 0.5f, 0, 1});
  m->SetInt("_Count", 3);
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  m->SetMatrix("_Mat", t);
  EXPECT_TRUE(m->HasProperty("_Strength"));
  EXPECT_EQ(m->GetFloat("_Strength"), 10);
  EXPECT_EQ(m->GetVector(Shader::PropertyToID("_Dir")), (Vector4{0, -0.3f, 0, 1}));
  EXPECT_EQ(m->GetVector("_Color"), (Vector4{1, 0.5f, 0, 1}));  // colours live in the vector slots
  EXPECT_EQ(m->color(), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(m->GetInt("_Count"), 3);
  EXPECT_EQ(m->GetMatrix("_Mat"), t);
}

TEST(RenderMaterial, TexturesOfBothKindsAndEmptySlots) {
  auto m = NewMaterial();
  auto rt = std::make_shared<RenderTexture>(64, 32, 0);
  auto tex = std::make_shared<Texture2D>(4, 4);
  m->SetTexture("_Reflection", rt);
  m->SetTexture("_MainTex", tex);
  EXPECT_EQ(m->GetTexture("_Reflection"), rt);
  EXPECT_EQ(m->GetTexture<RenderTexture>("_Reflection"), rt);
  // Asking for the wrong texture type gives null, though the slot is filled.
  EXPECT_EQ(m->GetTexture<Texture2D>("_Reflection"), nullptr);
  // The main texture is simply the "_MainTex" slot.
  EXPECT_EQ(m->mainTexture(), tex);
  m->SetTexture("_Reflection", nullptr);
  EXPECT_EQ(m->GetTexture("_Reflection"), nullptr);
  // Null is stored as a value: the property still counts as set, unlike one that was not written
  // at all.
  EXPECT_TRUE(m->HasProperty("_Reflection"));
}

TEST(RenderMaterial, InstancesCopyAndThenGoTheirOwnWay) {
  auto shared = NewMaterial("Test/Sea", 2);
  shared->SetFloat("_Strength", 1);
  shared->renderQueue = 3000;
  Material copy(*shared);
  EXPECT_EQ(copy.name(), "Test/Sea (Instance)");
  // The copy points to the same shader object; only the material's own values are duplicated.
  EXPECT_EQ(copy.shader(), shared->shader());
  EXPECT_EQ(copy.passCount(), 2);
  EXPECT_EQ(copy.renderQueue, 3000);
  EXPECT_EQ(copy.GetFloat("_Strength"), 1);
  // Changes are tried in both directions, so a property table shared by the two materials would
  // show whichever side wrote to it.
  copy.SetFloat("_Strength", 5);
  shared->SetFloat("_Other", 2);
  EXPECT_EQ(shared->GetFloat("_Strength"), 1);
  EXPECT_FALSE(copy.HasProperty("_Other"));
}

TEST(RenderMaterial, InstanceForMakesOneInstancePerRenderer) {
  auto shared = NewMaterial();
  // Three slots, as renderers would hold them: two share one material and one is empty.
  std::shared_ptr<Material> slotA = shared, slotB = shared, empty;
  auto a = Material::InstanceFor(slotA, 11);
  EXPECT_NE(a, shared);
  // The slot is passed by reference and now points to the instance, which is how the next call
  // with the same id finds it and makes no second copy.
  EXPECT_EQ(slotA, a);
  EXPECT_EQ(Material::InstanceFor(slotA, 11), a);  // already its own
  auto b = Material::InstanceFor(slotB, 12);
  EXPECT_NE(b, a);
  // Another renderer given a's instance gets its own copy of it.
  std::shared_ptr<Material> slotC = a;
  // An instance belongs to the id it was made for, so id 13 gets a copy even though the slot
  // already holds an instance.
  EXPECT_NE(Material::InstanceFor(slotC, 13), a);
  EXPECT_EQ(Material::InstanceFor(empty, 14), nullptr);
}

TEST(RenderMaterial, ShadersAreFoundByRegisteredName) {
  EXPECT_EQ(Shader::Find("Test/NeverRegistered"), nullptr);
  auto first = Shader::Register("Test/Effect", 2);
  EXPECT_EQ(Shader::Find("Test/Effect"), first);
  auto second = Shader::Register("Test/Effect", 3);  // replaces
  EXPECT_EQ(Shader::Find("Test/Effect"), second);
  EXPECT_EQ(second->passCount(), 3);
  // The lookup skips a destroyed shader even while this test still holds a pointer to it, and it
  // does not fall back to the one that was replaced.
  Object::DestroyImmediate(second);
  EXPECT_EQ(Shader::Find("Test/Effect"), nullptr);
}

TEST(RenderMaterial, BadArgumentsAreRefused) {
  EXPECT_THROW(Shader("", 1), std::invalid_argument);
  EXPECT_THROW(Shader("Test/Zero", 0), std::invalid_argument);
  EXPECT_THROW(Material(std::shared_ptr<Shader>{}), std::invalid_argument);
  auto m = NewMaterial();
  // A shader is required at construction and at later changes alike.
  EXPECT_THROW(m->set_shader(nullptr), std::invalid_argument);
}

TEST(RenderTexture, SizesDepthAndRelease) {
  struct Bad {
    // One fault in each entry: zero width, negative height, one past the largest size, and two
    // depths that are not accepted. Depths 0 and 24 are accepted below.
    int w, h, depth;
  } bad[] = {{0, 8, 0}, {8, -1, 0}, {RenderTexture::kMaxSize + 1, 8, 0}, {8, 8, 8}, {8, 8, -16}};
  for (const Bad& b : bad) EXPECT_THROW(RenderTexture(b.w, b.h, b.depth), std::invalid_argument) << b.w << "x" << b.h << " depth " << b.depth;

  RenderTexture rt(512, 256, 0);
  EXPECT_EQ(rt.width(), 512);
  EXPECT_EQ(rt.height(), 256);
  EXPECT_EQ(rt.depth(), 0);
  EXPECT_FALSE(rt.IsCreated());
  rt.set_width(128);  // free while released
  rt.set_depth(24);
  EXPECT_EQ(rt.width(), 128);

  RenderContents c;
  c.drawn = true;
  c.cameraId = 7;
  // The first write creates the texture, and from then on its size is locked.
  rt.Write(c);
  EXPECT_TRUE(rt.IsCreated());
  EXPECT_EQ(rt.drawCount(), 1);
  EXPECT_THROW(rt.set_height(64), std::logic_error);
  EXPECT_EQ(rt.height(), 256);
  // Release drops the contents and unlocks the size, but the object stays usable.
  rt.Release();
  EXPECT_FALSE(rt.IsCreated());
  EXPECT_FALSE(rt.contents().drawn);
  rt.set_height(64);
  EXPECT_EQ(rt.height(), 64);
}

}  // namespace
}  // namespace kvl::engine::test
