// The engine's object model seen from Lua: making objects, adding and finding
// components by type and by name, identity, destruction, cloning and scene-wide finds.
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "support/SceneScript.h"

namespace kvl::test {
namespace {

using Kind = LuaBinder::Kind;
using ::testing::HasSubstr;

// Adds nothing to the shared scene fixture; it only gives these tests a group name of their own.
class ObjectModelTest : public SceneScriptTest {};

TEST_F(ObjectModelTest, MakesObjectsAndAddsComponentsAsTheirOwnClass) {
  // A script object's metatable is its class table, so comparing the two tells which class it was
  // made as. The third case finds the object named by the second, so the order matters. A
  // RectTransform in the list given to New becomes the object's transform, although AddComponent
  // refuses that class in the next test. The value 0.25 is exact in binary and reads back
  // unchanged at any float precision.
  CheckAll({
      {"return GameObject.New().name", "New Game Object"},
      {"return GameObject.New('a').name", "a"},
      {"return GameObject.Find('a') == nil", "false"},
      // The component is the script object of its most derived class, members reachable.
      {"local c = GameObject.New('b'):AddComponent(typeof(SeagullList)) return getmetatable(c) == SeagullList",
       "true"},
      {"local c = GameObject.New():AddComponent(typeof(engine.UI.Image)) c.fillAmount = 0.25 return c.fillAmount",
       "0.25"},
      {"return tostring(GameObject.New('c', typeof(Camera), typeof(engine.Light)):GetComponent('Light'))",
       "c (Light)"},
      {"return getmetatable(GameObject.New('d', typeof(engine.RectTransform)).transform) == engine.RectTransform",
       "true"},
      {"return getmetatable(GameObject.New('e').transform) == engine.Transform", "true"},
  });
}

TEST_F(ObjectModelTest, ClassesThatCannotBeAddedAreRefusedByName) {
  // The messages keep apart the reasons for a refusal: a second transform, an abstract base, a
  // class that is no component, and an argument that is no type. AddComponent() is said to take
  // '1' arguments because the object before the colon is counted. In the list for 'x' the Camera
  // is fine and the Transform passes, so the message names CRC16; as Find('x') then gives nil, the
  // list is checked before anything is made.
  CheckAll({
      {"return GameObject.New():AddComponent(typeof(engine.Transform))",
       "~cannot add engine.Transform: every object has exactly one Transform"},
      {"return GameObject.New():AddComponent(typeof(engine.RectTransform))", "~cannot add engine.RectTransform:"},
      {"return GameObject.New():AddComponent(typeof(engine.Behaviour))",
       "~cannot add engine.Behaviour: it is an abstract base class"},
      {"return GameObject.New():AddComponent(typeof(engine.Collider))", "~cannot add engine.Collider: it is an abstract"},
      {"return GameObject.New():AddComponent(typeof(QzByteArray))", "~cannot add QzByteArray: it is not a component"},
      {"return GameObject.New():AddComponent(typeof(engine.Material))",
       "~cannot add engine.Material: it is not a component"},
      {"return GameObject.New():AddComponent('Camera')", "~Type expected, got string"},
      {"return GameObject.New():AddComponent(nil)", "~Type expected, got nil"},
      {"return GameObject.New():AddComponent()", "~no overload for method takes '1' arguments"},
      {"return GameObject.New():GetComponent(typeof(QzByteArray))", "~QzByteArray is not a component class"},
      {"return GameObject.New():GetComponent(3)", "~Type or string expected, got number"},
      {"return GameObject.New('x', typeof(Camera), typeof(engine.Transform), typeof(CRC16))",
       "~cannot add CRC16: it is not a component"},
      // A refused list makes nothing.
      {"return GameObject.Find('x')", "nil"},
      {"return typeof({})", "~class table expected, got table"},
  });
}

TEST_F(ObjectModelTest, FindsComponentsByTypeAndByNameOnObjectsAndComponents) {
  // Builds root (Camera) over mid (Image and Text) over leaf (Image). The leaf is inactive, so a
  // search that skips inactive objects can be told from one that includes them. The names are
  // globals because the cases below run as separate snippets.
  Do(R"(
    root = GameObject.New('root', typeof(Camera))
    mid = GameObject.New('mid', typeof(engine.UI.Image), typeof(engine.UI.Text))
    mid.transform:SetParent(root.transform)
    leaf = GameObject.New('leaf', typeof(engine.UI.Image))
    leaf.transform:SetParent(mid.transform)
    leaf:SetActive(false)
    img = mid:GetComponent(typeof(engine.UI.Image))
  )");
  // A base class finds its derived components, by type or by name: Graphic gives the Image first
  // and the Text second, in the order they were added. An unknown or empty name gives nil, whereas
  // a type that is no component raises an error. Searching down from root finds one Image, or two
  // with true as second argument, which adds the inactive leaf; the scene-wide find leaves it out
  // as well. Searching up works from the inactive leaf too.
  CheckAll({
      {"return mid:GetComponent('Image') == img", "true"},
      {"return rawequal(mid:GetComponent('engine.UI.Image'), img)", "true"},
      {"return rawequal(mid:GetComponent(typeof(engine.UI.Graphic)), img)", "true"},
      {"return mid:GetComponent('Graphic') == img", "true"},
      {"return mid:GetComponent('Camera')", "nil"},
      {"return mid:GetComponent('NoSuchClass')", "nil"},
      {"return mid:GetComponent('')", "nil"},
      {"return rawequal(mid:GetComponent(typeof(engine.Transform)), mid.transform)", "true"},
      {"local a = mid:GetComponents(typeof(engine.UI.Graphic)) return #a .. ' ' .. tostring(a[2])", "2 mid (Text)"},
      {"return #mid:GetComponents(typeof(Camera))", "0"},
      // The same family on a component works on its object.
      {"return rawequal(img:GetComponent(typeof(engine.UI.Text)), mid:GetComponent('Text'))", "true"},
      {"return rawequal(img.transform:GetComponentInParent(typeof(Camera)), root:GetComponent('Camera'))",
       "true"},
      {"return root:GetComponentInChildren(typeof(engine.UI.Image)) == img", "true"},
      {"return #root:GetComponentsInChildren(typeof(engine.UI.Image))", "1"},
      {"return #root:GetComponentsInChildren(typeof(engine.UI.Image), true)", "2"},
      {"return leaf:GetComponentInParent(typeof(engine.UI.Text)) == mid:GetComponent('Text')", "true"},
      {"return root:GetComponentInChildren(typeof(engine.UI.Image), 1)", "~boolean expected, got number"},
      {"return tostring(engine.Object.FindObjectOfType(typeof(engine.UI.Image)))", "mid (Image)"},
      {"return #engine.Object.FindObjectsOfType(typeof(engine.UI.Image))", "1"},
      {"return engine.Object.FindObjectOfType(typeof(engine.Light))", "nil"},
  });
}

TEST_F(ObjectModelTest, OneScriptValuePerComponentAndNilOnceDestroyed) {
  // Uses the component as a table key. Keys are matched by identity, so a later lookup succeeds
  // only with the very same script value, not with one that is merely equal.
  Do(R"(
    go = GameObject.New('held')
    cam = go:AddComponent(typeof(Camera))
    seen = {[cam] = true}
  )");
  // The native side hands the same object over: the same script value.
  auto native = engine::GameObject::Find("held")->GetComponent<engine::Camera>();
  SetGlobal("fromNative", native);
  // Destruction shows at once: the snippet that destroys the camera already gets nil from
  // GetComponent. The variable cam still holds its old value, which equals nil only through __eq,
  // called directly since Lua does not consult it for a comparison with nil. Reading a member of
  // the destroyed camera raises an error instead of giving nil, and so does a method call on the
  // destroyed object.
  CheckAll({
      {"return rawequal(fromNative, cam) and seen[go:GetComponent('Camera')]", "true"},
      {"engine.Object.Destroy(cam) return go:GetComponent(typeof(Camera))", "nil"},
      {"return Camera.__eq(cam, nil)", "true"},
      {"return #go:GetComponents(typeof(Camera))", "0"},
      {"return cam.fieldOfView", "~attempt to index fieldOfView on a nil value"},
      {"engine.Object.Destroy(go) return go:GetComponent('Transform')", "~null reference"},
  });
}

TEST_F(ObjectModelTest, InstantiateCopiesTheHierarchyWithReferencesToTheCopies) {
  // Prepares both kinds of reference: targetGraphic points at the label inside the hierarchy being
  // copied, while outside belongs to another object and is used later. All values are set before
  // the two copies are made, one from the object and one from its Button component with holder as
  // parent.
  Do(R"(
    src = GameObject.New('button', typeof(engine.RectTransform), typeof(engine.UI.Button))
    src.transform.sizeDelta = engine.Vector2.New(40, 20)
    src.transform.position = engine.Vector3.New(3, 4, 0)
    label = GameObject.New('label', typeof(engine.RectTransform), typeof(engine.UI.Image))
    label.transform:SetParent(src.transform, false)
    label:GetComponent('Image').fillAmount = 0.5
    outside = GameObject.New('outside', typeof(engine.UI.Image)):GetComponent('Image')
    btn = src:GetComponent('Button')
    btn.targetGraphic = label:GetComponent('Image')
    src.layer = 5
    holder = GameObject.New('holder')
    copy = engine.Object.Instantiate(src)
    under = engine.Object.Instantiate(btn, holder.transform)
  )");
  // Only the top object gets "(Clone)" added to its name; the child is still called 'label'. A
  // reference into the hierarchy is moved to the copied child, and one that leads out of it is
  // kept as it is. The case that sets btn.targetGraphic to outside changes the original, so it has
  // to follow the one that checks the original's own reference. A Vector3 is refused for its type,
  // an AudioClip because that kind of object cannot be copied.
  CheckAll({
      {"return copy.name .. ' ' .. copy.layer .. ' ' .. copy.transform.childCount", "button(Clone) 5 1"},
      {"return tostring(copy.transform.position)", "(3.00, 4.00, 0.00)"},
      {"return tostring(copy.transform.sizeDelta)", "(40.00, 20.00)"},
      {"local i = copy.transform:GetChild(0):GetComponent('Image') return i.fillAmount .. ' ' .. i.gameObject.name",
       "0.5 label"},
      // The reference into the hierarchy follows the copy; the original keeps its own.
      {"local t = copy:GetComponent('Button').targetGraphic return t == copy.transform:GetChild(0):GetComponent('Image')",
       "true"},
      {"return btn.targetGraphic == label:GetComponent('Image')", "true"},
      // A component original gives the copy's matching component, under the parent.
      {"return getmetatable(under) == engine.UI.Button and under.transform.parent == holder.transform", "true"},
      {"return under.gameObject.name", "button(Clone)"},
      {"btn.targetGraphic = outside return engine.Object.Instantiate(btn).targetGraphic == outside", "true"},
      {"return engine.Object.Instantiate(engine.Vector3.New(1, 2, 3))", "~engine.Object expected, got"},
      {"return engine.Object.Instantiate(engine.AudioClip.Create('clip', 10, 1, 100))", "~cannot instantiate"},
  });
}

TEST_F(ObjectModelTest, InstantiatedComponentsWakeWithTheirCopiedValues) {
  // The original is switched off before it is copied, so the copy starts inactive as well.
  Do(R"(
    src = GameObject.New('cam', typeof(Camera))
    src:GetComponent('Camera').fieldOfView = 30
    src:SetActive(false)
    copy = engine.Object.Instantiate(src)
  )");
  // The field of view is read while the copy is still inactive, so 30 was there before it was
  // first activated. The copy has no parent, so switching it on is enough to make it active in the
  // hierarchy.
  CheckAll({
      {"return copy.activeSelf", "false"},
      {"return copy:GetComponent('Camera').fieldOfView", "30"},
      {"copy:SetActive(true) return copy.activeInHierarchy", "true"},
  });
}

TEST_F(ObjectModelTest, TypeofNamesEveryBoundClass) {
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind != Kind::Class) continue;
    // Classes at the root have an empty path, and a leading dot would not be valid Lua. So this
    // gives "GameObject" for one and "engine.UI.Image" for another.
    const std::string path = r.path.empty() ? r.name : r.path + "." + r.name;
    // Calls typeof twice on the same class to show that both calls give equal type values. Name
    // leaves out the module path, so engine.UI.Image yields "Image|same".
    const std::string got = Run("local t = typeof(" + path + ") return t.Name .. '|' .. (typeof(" + path +
                                ") == t and 'same' or 'other')");
    EXPECT_EQ(got, r.name + "|same") << path;
  }
}

// Every component class of the tree is added as itself, each on its own inactive object
// so that nothing wakes; the others are refused with their names.
TEST_F(ObjectModelTest, EveryComponentClassOfTheTreeCanBeAddedOrIsRefusedByName) {
  // Collects the component classes that still can't be added; classes that are no components at
  // all are checked for their message but not listed.
  std::set<std::string> refused;
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind != Kind::Class) continue;
    const std::string path = r.path.empty() ? r.name : r.path + "." + r.name;
    // Gives "true" only if the added object has the class's own metatable and is found again, as
    // the same script value, by type and by short name.
    const std::string got = Run("local C = " + path +
                                " local holder = GameObject.New('holder') holder:SetActive(false)"
                                " local c = holder:AddComponent(typeof(C))"
                                " return getmetatable(c) == C and rawequal(holder:GetComponent(typeof(C)), c)"
                                " and rawequal(holder:GetComponent('" + r.name + "'), c)");
    if (got == "true") continue;
    // Whatever is not "true" has to be a refusal. A plain "false", from a component that was added
    // but not found again, fails here.
    EXPECT_THAT(got, HasSubstr("cannot add ")) << path;
    // Sorts the refusals by their message, so the wording "it is not a component" must stay the
    // same here and where the error is raised.
    if (got.find("it is not a component") == std::string::npos) refused.insert(path);
  }
  // A component class bound later that cannot be added belongs in this list. The two transforms
  // are here because an object has exactly one, while Behaviour and Collider, for example, are
  // refused as abstract bases.
  EXPECT_EQ(refused, (std::set<std::string>{
                         "engine.Behaviour", "engine.Collider", "engine.Component", "engine.RectTransform",
                         "engine.Renderer", "engine.ScriptComponent", "engine.Transform", "engine.UI.BaseMeshEffect",
                         "engine.UI.Graphic", "engine.UI.HorizontalOrVerticalLayoutGroup", "engine.UI.LayoutGroup",
                         "engine.UI.MaskableGraphic", "engine.UI.Selectable", "engine.EventSystems.BaseRaycaster"}));
}

}  // namespace
}  // namespace kvl::test
