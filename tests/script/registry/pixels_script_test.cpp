// Textures, sprites and the image's hit-test threshold made and read from Lua.
#include <gmock/gmock.h>

#include "support/SceneScript.h"

namespace kvl::test {
namespace {

// Adds nothing to the base fixture; the class gives these tests a suite name of their own.
class PixelsScriptTest : public SceneScriptTest {};

TEST_F(PixelsScriptTest, TexturesSpritesAndTheThresholdFromLua) {
  // No `local` here, so tex and img stay global and later chunks can reach them. Pixel (3, 1) is
  // the last one of a 4x2 texture, since coordinates count from 0.
  Do(R"(
    tex = engine.Texture2D.New(4, 2)
    tex:SetPixel(3, 1, engine.Color.New(1, 0, 0, 0.5))
    img = GameObject.New('img', typeof(engine.RectTransform), typeof(engine.UI.Image)):GetComponent('Image')
  )");
  // The rows share tex and run in order. Apply(false, true) ends its readability, so the rows that
  // need pixels come before it and the two refusals after it. A rect from x 2 with width 2 just
  // fits (2 + 2 = 4), while one from x 3 reaches 5 and is refused.
  CheckAll({
      {"return tex.width .. 'x' .. tex.height .. ' ' .. tostring(tex.isReadable)", "4x2 true"},
      {"return string.format('%.2f', tex:GetPixel(3, 1).a)", "0.50"},
      {"local s = engine.Sprite.Create(tex, engine.Rect.New(2, 0, 2, 2)) return s.rect.x .. ' ' .. s.pivot.x",
       "2 0.5"},
      {"return engine.Sprite.Create(tex, engine.Rect.New(0, 0, 1, 1), engine.Vector2.New(0, 1)).pivot.y", "1"},
      {"img.sprite = engine.Sprite.Create(tex, engine.Rect.New(0, 0, 4, 2)) return img.sprite.texture == tex", "true"},
      {"return img.alphaHitTestMinimumThreshold", "0"},
      {"img.alphaHitTestMinimumThreshold = 0.5 return img.alphaHitTestMinimumThreshold", "0.5"},
      {"return engine.Texture2D.New(0, 2)", "~texture size 0x2 is outside 1..16384"},
      {"return engine.Sprite.Create(tex, engine.Rect.New(3, 0, 2, 2))", "~rect lies outside its 4x2 texture"},
      {"return tex:GetPixel(4, 0)", "~pixel (4, 0) is outside"},
      {"tex:Apply(false, true) return tex.isReadable", "false"},
      {"return tex:GetPixel(0, 0)", "~is not readable"},
      {"tex:SetPixel(0, 0, engine.Color.New(1, 1, 1, 1))", "~is not readable"},
  });
}

}  // namespace
}  // namespace kvl::test
