-- Start module of the main Lua state: the sample game.  Each stage drives one subsystem
-- through its bindings and checks what it did; when every stage is over the run prints
-- the summary and quits with status 0 only if all passed.
local Trace = require "LuaScript.Demo.Trace"
local Stages = require "LuaScript.Demo.Stages"

local frames = 0
local finished = false

function dumpstack(err)
  return debug.traceback(tostring(err), 2)
end

function ErrorLog(text, extra)
  print("[script] ErrorLog: " .. (text:gsub("\n.*", "")))
end

function OnApplicationQuit()
  print("[script] OnApplicationQuit after " .. frames .. " frames")
end

function AppearEvent(obj, code, ...)
  if code == 6 then
    frames = frames + 1
    if not finished and Stages.Step(frames) then
      finished = true
      Application.Quit(Trace.Summary() and 0 or 1)
    end
  else
    Stages.Event(obj, code, ...)
  end
end

print("[script] LuaScript.start loaded (" .. _VERSION .. ", " .. (jit and jit.version or "no jit") .. ")")
if not Trace.TakePreGame() then
  -- Only an editor run without bundles skips the boot's pre-game scripts.
  for _, stage in ipairs({ "notice", "bundle" }) do
    if Application.isEditor then
      Trace.Skip(stage, "an editor run without bundles goes straight to the game scene")
    else
      Trace.Fail(stage, "the pre-game scripts never ran")
    end
  end
end
local Services = require "LuaScript.Demo.Services"
local Sea = require "LuaScript.Demo.Sea"
local built, scene = pcall(Sea.Build)
for _, make in ipairs({ Sea.Camera, Sea.Reflection, Sea.Seagulls, Sea.Fish, Sea.Bullets, Sea.Batch }) do
  local stage = make(scene)
  if built then Stages.Add(stage) else Trace.Fail(stage.name, "the sea scene was not built: " .. tostring(scene)) end
end
Stages.Add(require "LuaScript.Demo.Text")
Stages.Add(require "LuaScript.Demo.Path")
Stages.Add(Services.signIn)
Stages.Add(Services.purchase)
Stages.Add(require "LuaScript.Demo.Server")
