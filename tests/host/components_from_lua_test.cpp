// The host's scene components built by game scripts: the event forwarders and the boot
// controller's notice road, added, found and driven from Lua in the host's main state.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/LoginManager.h"
#include "platform/engine/Screen.h"
#include "support/GameScript.h"

namespace kvl::test {
namespace {

class HostFromLua : public GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    engine::Screen::SetResolution(1136, 640);
    Do("V3 = engine.Vector3.New V2 = engine.Vector2.New");
  }
  void TearDown() override {
    unsetenv("KVL_NOTICE_ROOT");
    GameScriptTest::TearDown();
  }
  void Press(bool down) {
    Do(std::string("engine.Input.InjectMouseButton(0, ") + (down ? "true" : "false") + ")");
    Frames(1);
  }
};

// A press and a release on a collider reach AppearEvent through the forwarders, with the
// object they sit on, or the target a script gave them.
TEST_F(HostFromLua, MouseForwardersReportPressAndReleaseOnTheirCollider) {
  Do(R"(
    -- The forwarders ask the interface first: an empty canvas lets every press through.
    GameObject.New('Canvas', typeof(engine.RectTransform), typeof(engine.Canvas), typeof(engine.UI.GraphicRaycaster))
    local cam = GameObject.New('Main Camera', typeof(Camera))
    cam.tag = 'MainCamera'
    cam.transform.position = V3(0, 0, -10)
    buoy = GameObject.New('Buoy', typeof(engine.BoxCollider), typeof(MouseDownScript), typeof(MouseUpScript))
    other = GameObject.New('Other')
    buoy:GetComponent(typeof(MouseUpScript))._self = other
    engine.Input.InjectMousePosition(V3(568, 320, 0))
  )");
  Press(true);
  Press(false);
  CheckAll({
      {"return #events .. ' ' .. events[1].code .. ' ' .. events[2].code", "2 12 13"},
      {"return rawequal(events[1].obj, buoy) and rawequal(events[2].obj, other)", "true"},
      // Both forwarders are found as their base, each as its own class.
      {"local all = buoy:GetComponents(typeof(BehaviourScript)) "
       "return #all .. ' ' .. tostring(getmetatable(all[1]) == MouseDownScript) .. ' ' .. "
       "tostring(getmetatable(all[2]) == MouseUpScript)",
       "2 true true"},
  });
  Do("engine.Object.Destroy(buoy:GetComponent('MouseDownScript')) events = {}");
  Press(true);
  Press(false);
  Check({"return #events .. ' ' .. events[1].code", "1 13"});
}

// Dragging an interface element moves it with the pointer, kept inside the reference
// canvas.
TEST_F(HostFromLua, DragScriptMovesItsElementWithThePointer) {
  Do(R"(
    GameObject.New('EventSystem', typeof(EventSystem))
    local canvas = GameObject.New('Canvas', typeof(engine.RectTransform), typeof(engine.Canvas),
                                  typeof(engine.UI.GraphicRaycaster))
    canvas.transform.position = V3(568, 320, 0)
    canvas.transform.sizeDelta = V2(1136, 640)
    panel = GameObject.New('Panel', typeof(engine.RectTransform), typeof(engine.UI.Image), typeof(DragScript))
    panel.transform:SetParent(canvas.transform, false)
    panel.transform.pivot = V2(0, 0)
    panel.transform.localPosition = V3(100, 100, 0)
    panel.transform.sizeDelta = V2(50, 50)
    function MoveTo(x, y) engine.Input.InjectMousePosition(V3(x, y, 0)) end
  )");
  Do("MoveTo(690, 440)");  // over the panel, whose corner is at canvas centre + (100, 100)
  Press(true);
  for (int step = 1; step <= 3; ++step) {
    Do("MoveTo(690 + 10 * " + std::to_string(step) + ", 440 + 5 * " + std::to_string(step) + ")");
    Frames(1);
  }
  Press(false);
  Check({"local p = panel.transform.localPosition return p.x - 100 .. ' ' .. p.y - 100", "30 15"});
  // The drag member itself takes a pointer event made by the script.
  CheckAll({
      {"local e = PointerEventData.New() e.delta = V2(-1000, 0) "
       "panel:GetComponent(typeof(DragScript)):OnDrag(e) return panel.transform.localPosition.x",
       "0"},
      {"local d = GameObject.New('Plain', typeof(DragScript)):GetComponent('DragScript') "
       "d:OnDrag(PointerEventData.New())",
       "~is not a RectTransform"},
  });
}

// The boot controller's members work on interface elements a script made: the progress
// bar restarts, the notice routine fills the notice text.
TEST_F(HostFromLua, BootControllerDrivesTheElementsAScriptGaveIt) {
  WriteText(root_ / "notice" / "game" / "Notice" / "HelloNotice.php", "今日維護");
  setenv("KVL_NOTICE_ROOT", (root_ / "notice").string().c_str(), 1);
  Do(R"(
    -- On an inactive object the controller never wakes, so no boot runs.
    boot = GameObject.New('LoginManager')
    boot:SetActive(false)
    boot:AddComponent(typeof(LoginManager))
    login = boot:GetComponent('LoginManager')
    status = GameObject.New('Status', typeof(engine.RectTransform), typeof(engine.UI.Text)):GetComponent('Text')
    notice = GameObject.New('Notice', typeof(engine.RectTransform), typeof(engine.UI.Text)):GetComponent('Text')
    bar = GameObject.New('Bar', typeof(engine.RectTransform), typeof(engine.UI.Image)):GetComponent('Image')
    login.mText, login.mNoticeText, login.mProgress = status, notice, bar
    bar.fillAmount = 0.5
    login:DOFillAmount()
    step = login:LoadNotice()
  )");
  CheckAll({
      {"return rawequal(login, boot:GetComponent(typeof(LoginManager))) and rawequal(login.mNoticeText, notice)",
       "true"},
      {"return bar.fillAmount", "0"},
      {"return notice.text", ""},
  });
  bool more = true;
  for (int i = 0; i < 5000 && more; ++i) {
    more = Run("return step()") == "true";
    if (more) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(more) << "the notice never came";
  CheckAll({
      {"return notice.text", "今日維護"},
      {"login:Destroy() return tostring(login.mText == status)", "true"},
  });
}

}  // namespace
}  // namespace kvl::test
