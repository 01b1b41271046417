-- Start module of the pre-game Lua state.  The content is in place: fetch the notice into
-- the boot screen, open the harbour's asset bundle, show the progress on the boot status
-- line, then load the game scene.
local Trace = require "LuaScript.Demo.Trace"
local Stages = require "LuaScript.Demo.Stages"
local SceneManager = engine.SceneManagement.SceneManager

local NOTICE_FAILED = "公告獲取失敗！"
local NOTICE_HEADLINE = "Fair winds, captain!"  -- how the sample's notice (content/demo/server) begins
local BUNDLE = "demo/harbour"
local BUNDLE_ASSETS = { fleet = "Albatross\nCormorant\nPetrel\n", welcome = "Welcome to the harbour of Korvalund.\n" }

local frames, over = 0, 0
local boot  -- the boot controller, LoginManager
local leaving = false

local function status(text)
  if boot and boot.mText then boot.mText.text = text end
end

local function progress()
  over = over + 1
  status(string.format("正在准备港口 (%d/2)", over))
end

-- Stage "notice": LoginManager.LoadNotice fetches the notice into the boot screen.
local notice = {
  name = "notice",
  start = function(self)
    local object = GameObject.Find("LoginManager")
    boot = object and object:GetComponent("LoginManager")
    if boot == nil then error("no boot controller in the boot scene") end
    status("正在准备港口 (0/2)")
    self.routine = boot:LoadNotice()
  end,
  step = function(self)
    if self.routine() then return end
    progress()
    local text = boot.mNoticeText.text
    if text == nil or text == "" then return false, "the notice area stayed empty" end
    if text == NOTICE_FAILED then return false, "the boot screen shows " .. text end
    if text:sub(1, #NOTICE_HEADLINE) ~= NOTICE_HEADLINE then return false, "another notice: " .. text end
    return true, string.format("%d bytes on the boot screen: %s", #text, text)
  end,
}

-- Stage "bundle": AssetLoader opens the harbour bundle from the packaged content.
local bundle = {
  name = "bundle",
  start = function(self)
    self.loader = AssetLoader.New()
    self.loader:LoadAsync(BUNDLE, nil, true, false)
  end,
  step = function(self)
    local loader = self.loader
    local assets = loader.assets
    if loader.error then return false, BUNDLE .. ": " .. loader.error end
    if assets == nil then return end
    progress()
    local names = {}
    for i = 1, #assets do
      local a = assets[i]
      if BUNDLE_ASSETS[a.name] == nil or a.text ~= BUNDLE_ASSETS[a.name] then
        return false, string.format("%s: unexpected asset %s", BUNDLE, tostring(a.name))
      end
      names[i] = a.name
    end
    loader:Destroy()
    if #names ~= 2 then return false, string.format("%s: %d assets instead of 2", BUNDLE, #names) end
    table.sort(names)
    return true, string.format("%s from the packaged content: %s", BUNDLE, table.concat(names, ", "))
  end,
}

function Update()
  if leaving then return end
  frames = frames + 1
  if frames == 1 then
    Trace.Reset(true)
    Stages.Add(bundle)
    Stages.Add(notice)
  end
  if Stages.Step(frames) then
    leaving = true
    status("进入港口…")
    print("[pre-game] loading the game scene")
    SceneManager.LoadSceneAsync(2)
  end
end

-- The boot's log hook calls this on an error line (instead of restarting the boot); the
-- stages go on and the game sums them up.
function AppearError()
  print("[pre-game] an error was logged during the boot")
end

function OnApplicationQuit()
  print("[pre-game] state closed after " .. frames .. " frames")
end

print("[pre-game] LuaScript.BeforeGame.PreGamePanel loaded")
