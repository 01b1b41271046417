// Presses from the game's scripts on an image whose sprite is half transparent.
#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

using ::testing::ElementsAre;

// A sea button behind a ship button whose sprite is transparent on its left half
// (x 100..200) and opaque on its right half (x 200..300); a press on each, under
// each condition, prints who takes the click.
constexpr const char* kScene = R"(
function ErrorLog(text) print('ErrorLog: ' .. text) end
local V2, V3 = engine.Vector2.New, engine.Vector3.New
local canvas = GameObject.New('Canvas', typeof(engine.Canvas), typeof(engine.UI.GraphicRaycaster))
GameObject.New('EventSystem', typeof(EventSystem))
local function button(name, x, y, w, h)
  local go = GameObject.New(name, typeof(engine.RectTransform), typeof(engine.UI.Image), typeof(engine.UI.ButtonJx))
  go.transform:SetParent(canvas.transform, false)
  go.transform.pivot = V2(0, 0)
  go.transform.sizeDelta = V2(w, h)
  go.transform.anchoredPosition = V2(x, y)
  go:GetComponent('ButtonJx').onClick:AddListener(function() print('click: ' .. name) end)
  return go:GetComponent('Image')
end
button('sea', 0, 0, 400, 400)
local ship = button('ship', 100, 100, 200, 100)
local tex = engine.Texture2D.New(2, 1)
tex:SetPixel(0, 0, engine.Color.New(1, 1, 1, 0))
tex:SetPixel(1, 0, engine.Color.New(1, 1, 1, 1))
tex:Apply()
ship.sprite = engine.Sprite.Create(tex, engine.Rect.New(0, 0, 2, 1))
ship.alphaHitTestMinimumThreshold = 0.5

local presses = {
  {'transparent', 150},
  {'opaque', 250},
  {'transparent, no threshold', 150, function() ship.alphaHitTestMinimumThreshold = 0 end},
  {'transparent, unreadable', 150, function()
    ship.alphaHitTestMinimumThreshold = 0.5
    tex:Apply(false, true)
  end},
}
local steps = {function() end}  -- a frame for the event system to start
for _, p in ipairs(presses) do
  steps[#steps + 1] = function()
    if p[3] then p[3]() end
    print('press: ' .. p[1] .. ' threshold ' .. ship.alphaHitTestMinimumThreshold .. ' readable ' .. tostring(tex.isReadable))
    engine.Input.InjectMousePosition(V3(p[2], 150, 0))
    engine.Input.InjectMouseButton(0, true)
  end
  steps[#steps + 1] = function() engine.Input.InjectMouseButton(0, false) end
end
steps[#steps + 1] = function() Application.Quit() end
local frame = 0
function AppearEvent(o, c)
  if c ~= 6 then return end
  frame = frame + 1
  steps[frame]()
end
)";

class PlayerHitTest : public kvl::test::GameRunTest {};

// The script does one step per frame tick: an empty first step, then a press and its release in
// separate frames for each of the four cases, then the quit. The ship stays in front throughout,
// so a click on the sea shows that the ship let the press through.
TEST_F(PlayerHitTest, APressOnTheTransparentPartGoesToWhatLiesBehind) {
  kvl::test::Outcome r = RunGame(kScene);
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> seen;
  std::istringstream lines(r.out);
  // ErrorLog lines are kept along with the presses and clicks, so an error reported by the script
  // breaks the exact list below instead of passing unseen.
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("press: ") || line.starts_with("click: ") || line.starts_with("ErrorLog: ")) seen.push_back(line);
  // Both buttons cover y 150. The ship starts at x 100 and is 200 wide, so x 150 is a quarter of
  // the way across, on the texel with alpha 0, which is below 0.5, and the sea gets the click. At
  // x 250 the alpha is 1 and the ship takes it. With threshold 0 alpha no longer counts. The last
  // case sets 0.5 again, so only the unreadable texture can explain why the ship takes the click
  // there.
  EXPECT_THAT(seen, ElementsAre("press: transparent threshold 0.5 readable true", "click: sea",
                                "press: opaque threshold 0.5 readable true", "click: ship",
                                "press: transparent, no threshold threshold 0 readable true", "click: ship",
                                "press: transparent, unreadable threshold 0.5 readable false", "click: ship"))
      << r.out;
}

}  // namespace
