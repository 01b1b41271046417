/*
 * Tests how local positions, turns and scales combine through parents into world values, and how
 * the tree itself behaves. Node() builds objects from local values, and the results are compared
 * with numbers worked out by hand and with the matrix and inverse functions, which must agree. The
 * later tests cover changing parents, refusing cycles, sibling order, lookup by path, destruction
 * from the parent down, and searches that skip inactive objects.
 */
#include <gmock/gmock.h>

#include "EngineTestUtil.h"

namespace kvl::engine::test {
namespace {

using Hierarchy = EngineTest;

// Allows a difference of 1e-4, because turns by angles such as 90 degrees are not exact in floats.
// Both values are printed on failure, since the comparison itself yields only true or false.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_TRUE(Approximately(got, want, 1e-4f)) << what << ": got " << ToString(got) << " want " << ToString(want);
}

// Builds an object with the given local values; a null parent makes it a root. The values are
// written after parenting, so they are relative to the parent.
std::shared_ptr<GameObject> Node(const std::string& name, const std::shared_ptr<GameObject>& parent, Vector3 pos,
                                 Vector3 euler, Vector3 scale) {
  auto go = GameObject::Create(name);
  if (parent) go->transform().SetParent(parent->transform_ptr(), false);
  go->transform().set_localPosition(pos);
  go->transform().set_localEulerAngles(euler);
  go->transform().set_localScale(scale);
  return go;
}

TEST_F(Hierarchy, WorldValuesThroughTheChain) {
  struct Case {
    const char* name;
    Vector3 pPos, pEuler, pScale, cPos, cEuler;
    Vector3 wantPos, wantForward;
  };
  // The last case, step by step: the child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0)
  // and moved to (7, 0, 0). Two turns of 90 degrees point its forward axis at -Z.
  const Case cases[] = {
      {"translate", {1, 2, 3}, {}, {1, 1, 1}, {1, 0, 0}, {}, {2, 2, 3}, {0, 0, 1}},
      {"yaw 90", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {}, {1, 0, 0}, {1, 0, 0}},
      {"pitch 90", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {}, {0, -1, 0}, {0, -1, 0}},
      {"scaled", {0, 1, 0}, {}, {2, 3, 4}, {1, 1, 1}, {}, {2, 4, 4}, {0, 0, 1}},
      {"yaw + child yaw", {5, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {0, 90, 0}, {7, 0, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    auto p = Node("p", nullptr, c.pPos, c.pEuler, c.pScale);
    // The child's scale stays at 1, so its world scale must equal the parent's.
    auto ch = Node("c", p, c.cPos, c.cEuler, {1, 1, 1});
    Transform& t = ch->transform();
    ExpectNear(t.position(), c.wantPos, std::string(c.name) + " position");
    ExpectNear(t.forward(), c.wantForward, std::string(c.name) + " forward");
    ExpectNear(t.lossyScale(), c.pScale, std::string(c.name) + " lossyScale");
    ExpectNear(p->transform().InverseTransformPoint(t.position()), c.cPos, std::string(c.name) + " inverse");
    // The zero point sent through the matrix gives the child's own world position.
    ExpectNear(t.localToWorldMatrix().MultiplyPoint3x4({}), c.wantPos, std::string(c.name) + " matrix");
    EXPECT_TRUE(Approximately(t.rotation(), p->transform().rotation() * t.localRotation())) << c.name;
  }
}

TEST_F(Hierarchy, ThreeLevelsRoundTrip) {
  // Turns about several axes under uneven scales skew the space, which a single position, turn and
  // scale cannot express. The conversions have to follow the whole chain to agree with the matrix.
  auto a = Node("a", nullptr, {1, 2, 3}, {10, 20, 30}, {1, 2, 1});
  auto b = Node("b", a, {-2, 0, 5}, {0, 45, 0}, {3, 1, 1});
  auto c = Node("c", b, {0.5f, 0.5f, 0.5f}, {30, 0, 60}, {1, 1, 2});
  const Vector3 pts[] = {{0, 0, 0}, {1, -1, 2}, {10, 0, -3}};
  for (Vector3 p : pts) {
    Transform& t = c->transform();
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p, "round trip");
    ExpectNear(t.TransformPoint(p), t.localToWorldMatrix().MultiplyPoint3x4(p), "matrix agrees");
  }
  Vector3 world = c->transform().position();
  // The new place is given in world space, so the parents' turns and scales must be undone to find
  // the local position that leads there.
  c->transform().set_position(world + Vector3{1, 0, 0});
  ExpectNear(c->transform().position(), world + Vector3{1, 0, 0}, "set_position");
}

TEST_F(Hierarchy, SetParentKeepsWorldPoseOrLocalValues) {
  auto p = Node("p", nullptr, {10, 0, 0}, {0, 90, 0}, {2, 2, 2});
  auto c = Node("c", nullptr, {1, 2, 3}, {0, 0, 0}, {1, 1, 1});
  // With true the world pose is kept and the local values are worked out anew: (1, 2, 3) less the
  // parent's (10, 0, 0) is (-9, 2, 3), turned back (-3, 2, -9), and halved (-1.5, 1, -4.5).
  c->transform().SetParent(p->transform_ptr(), true);
  ExpectNear(c->transform().position(), {1, 2, 3}, "stays: position");
  ExpectNear(c->transform().forward(), {0, 0, 1}, "stays: forward");
  ExpectNear(c->transform().lossyScale(), {1, 1, 1}, "stays: scale");

  const Vector3 local = c->transform().localPosition();
  // With false the local numbers stay as they are, so the object jumps to (-1.5, 1, -4.5) in the
  // world.
  c->transform().SetParent(nullptr, false);
  ExpectNear(c->transform().position(), local, "root without stays: local becomes world");
  c->transform().SetParent(p->transform_ptr(), false);
  ExpectNear(c->transform().localPosition(), local, "without stays: local kept");
  ExpectNear(c->transform().position(), p->transform().TransformPoint(local), "without stays: world moves");
  // Leaving and rejoining the same parent must not list the child twice.
  EXPECT_EQ(p->transform().childCount(), 1);
}

TEST_F(Hierarchy, RejectsCycles) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  b->transform().SetParent(a->transform_ptr());
  // A loop would leave no root at which a walk up the parents could end. Setting an object as its
  // own parent is the shortest such loop.
  EXPECT_THROW(a->transform().SetParent(b->transform_ptr()), std::invalid_argument);
  EXPECT_THROW(a->transform().SetParent(a->transform_ptr()), std::invalid_argument);
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(Hierarchy, ChildrenFindAndSiblingOrder) {
  auto root = GameObject::Create("root");
  std::vector<std::shared_ptr<GameObject>> kids;
  for (const char* n : {"x", "y", "z"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform().SetParent(root->transform_ptr());
  }
  auto deep = GameObject::Create("deep");
  deep->transform().SetParent(kids[1]->transform_ptr());

  // A path is followed one level at a time, through "y" to its child.
  EXPECT_EQ(root->transform().Find("y/deep")->gameObject(), deep);
  EXPECT_EQ(root->transform().Find("deep"), nullptr);  // direct children only
  EXPECT_EQ(root->transform().Find("y/nope"), nullptr);
  EXPECT_EQ(GameObject::Find("root/y/deep"), deep);

  // Moves z to the front and the others up by one, giving z, x, y; so x is now at 1.
  kids[2]->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0)->name(), "z");
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
  kids[2]->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(2)->name(), "z");
  // Three children have the indices 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(root->transform().GetChild(3), std::out_of_range);
}

TEST_F(Hierarchy, DestroyingAParentDestroysChildrenAfterItsOwnComponents) {
  auto p = GameObject::Create("p");
  auto c = GameObject::Create("c");
  c->transform().SetParent(p->transform_ptr());
  AddRecorder(p, "p");
  AddRecorder(c, "c");
  Take();
  // Keeps the child's transform in memory, so that it can be examined after the destruction.
  auto childTransform = c->transform_ptr();
  Object::Destroy(p);
  // The parent's component finishes both of its callbacks before the child's begins.
  EXPECT_THAT(Take(), ::testing::ElementsAre("p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"));
  EXPECT_FALSE(Object::IsAlive(c));
  EXPECT_FALSE(Object::IsAlive(childTransform));
  EXPECT_EQ(childTransform->parent(), nullptr);
  EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(Hierarchy, GetComponentInChildrenSkipsInactive) {
  auto root = GameObject::Create("root");
  auto off = GameObject::Create("off");
  off->transform().SetParent(root->transform_ptr());
  auto cam = off->AddComponent<Camera>();
  off->SetActive(false);
  // The camera exists but its object is switched off, so the plain search misses it; passing true
  // includes such objects.
  EXPECT_EQ(root->GetComponentInChildren<Camera>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Camera>(true), cam);
  // The upward search starts with the object itself, here finding its own transform although the
  // object is inactive.
  EXPECT_EQ(off->GetComponentInParent<Transform>(), off->transform_ptr());
}

}  // namespace
}  // namespace kvl::engine::test
