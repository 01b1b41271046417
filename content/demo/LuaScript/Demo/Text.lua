-- Stage "arabic": an Arabic line laid out right to left on a text component with
-- GameUtil.ArabicTextFix, and the localisation hooks asking the scripts for a sprite.
local Vector2 = engine.Vector2
local Text, Image, RectTransform = engine.UI.Text, engine.UI.Image, engine.RectTransform

local ARABIC = "مرحبا بالقبطان"  -- "welcome, captain"
local FLAG = "ui/flag_en"

return {
  name = "arabic",
  start = function(self)
    local label = GameObject.New("ArabicLabel", typeof(RectTransform), typeof(Text))
    label.transform.sizeDelta = Vector2.New(600, 60)
    self.text = label:GetComponent(typeof(Text))
    self.text.text = ARABIC
    GameUtil.ArabicTextFix(self.text)

    -- The localisation hooks call these script globals.
    function GetLan() return "En" end
    function ChangeImageSpriteLan(transform, path, index)
      self.asked = { transform = transform, path = path, index = index }
    end
    self.flag = GameObject.New("Flag", typeof(RectTransform), typeof(Image))
    local hook = self.flag:AddComponent(typeof(MultilanguageImageHelper))
    hook.image = self.flag:GetComponent(typeof(Image))
    hook.imagePath = FLAG
  end,
  step = function(self)
    if not self.asked then return end
    local shown = self.text.text
    if shown == ARABIC then return false, "ArabicTextFix left the text as it was" end
    -- One line of Arabic words: the visual order equals the shaping library's own fix.
    local visual = GameUtil.ArabicFixerSupportFix_String(ARABIC)
    if shown ~= visual then return false, string.format("\"%s\" is not in visual order \"%s\"", shown, visual) end
    if not MultilanguageBase.IsNeedTranslate then return false, "the language hooks see no need to translate" end
    if self.asked.path ~= FLAG or self.asked.index ~= 0 or self.asked.transform ~= self.flag.transform then
      return false, "ChangeImageSpriteLan was called with other arguments"
    end
    return true, string.format("\"%s\" shown as \"%s\"; the image hook asked for %s", ARABIC, shown, FLAG)
  end,
}
