-- Start module of the pre-game Lua state.  The content is in place: fetch the notice into
-- the boot screen, open the harbour's asset bundle, show the progress on the boot status
-- line, then load the game scene.
local Trace = require "LuaScript.Demo.Trace"
local SceneManager = engine.SceneManagement.SceneManager

local NOTICE_FAILED = "公告獲取失敗！"
local BUNDLE = "demo/harbour"
local BUNDLE_ASSETS = { fleet = "Albatross\nCormorant\nPetrel\n", welcome = "Welcome to the harbour of Korvalund.\n" }

local frames = 0
local boot, notice, loader
local leaving = false

local function status(text)
  if boot and boot.mText then boot.mText.text = text end
end

-- Steps the notice routine; true once it is over.
local function stepNotice()
  if notice == nil then return true end
  if notice() then return false end
  notice = nil
  local text = boot.mNoticeText.text
  if text == nil or text == "" then
    Trace.Fail("notice", "the notice area stayed empty")
  elseif text == NOTICE_FAILED then
    Trace.Fail("notice", "the boot screen shows " .. text)
  else
    Trace.Pass("notice", string.format("%d bytes on the boot screen: %s", #text, text))
  end
  return true
end

-- Polls the bundle; true once it is over.
local function stepBundle()
  if loader == nil then return true end
  local assets = loader.assets
  if loader.error then
    Trace.Fail("bundle", BUNDLE .. ": " .. loader.error)
  elseif assets == nil then
    return false
  else
    local names = {}
    for i = 1, #assets do
      local a = assets[i]
      local want = BUNDLE_ASSETS[a.name]
      if want == nil or a.text ~= want then
        Trace.Fail("bundle", string.format("%s: unexpected asset %s", BUNDLE, tostring(a.name)))
        loader:Destroy()
        loader = nil
        return true
      end
      names[#names + 1] = a.name
    end
    if #names ~= 2 then
      Trace.Fail("bundle", string.format("%s: %d assets instead of 2", BUNDLE, #names))
    else
      table.sort(names)
      Trace.Pass("bundle", string.format("%s from the packaged content: %s", BUNDLE, table.concat(names, ", ")))
    end
  end
  loader:Destroy()
  loader = nil
  return true
end

local function startBundle()
  loader = AssetLoader.New()
  loader:LoadAsync(BUNDLE, nil, true, false)
end

local function startNotice()
  local object = GameObject.Find("LoginManager")
  boot = object and object:GetComponent("LoginManager")
  if boot == nil then error("no boot controller in the boot scene") end
  status("正在获取公告…")
  notice = boot:LoadNotice()
end

local function leave()
  leaving = true
  status("进入港口…")
  print("[pre-game] loading the game scene")
  SceneManager.LoadSceneAsync(2)
end

-- Runs one stage's work; a failure ends that stage only.
local function guarded(stage, fn)
  local ok, result = pcall(fn)
  if ok then return result end
  Trace.Fail(stage, tostring(result))
  if stage == "notice" then notice = nil else loader = nil end
  return true
end

function Update()
  if leaving then return end
  frames = frames + 1
  if frames == 1 then
    Trace.Reset()
    guarded("bundle", startBundle)
    guarded("notice", startNotice)
  end
  local noticeDone = guarded("notice", stepNotice)
  local bundleDone = guarded("bundle", stepBundle)
  if noticeDone and bundleDone then leave() end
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
