-- Runs the sample's stages side by side.  A stage is a table with a name and a function
-- step(frame) called every frame, which returns nothing while the stage goes on, or
-- true and a detail text when it passed, false and the reason when it failed, or
-- "skipped" and the reason when this persona does not run its subsystem.  A stage
-- may also handle AppearEvent codes (on[code] = function(obj, ...)).
local Trace = require "LuaScript.Demo.Trace"

local Stages = { running = {}, handlers = {} }

local WALL_SECONDS = 20  -- a stage that waits longer than this for the outside world fails

local function finish(stage, ok, text)
  stage.done = true
  if ok == "skipped" then Trace.Skip(stage.name, text)
  elseif ok then Trace.Pass(stage.name, text)
  else Trace.Fail(stage.name, text) end
end

function Stages.Add(stage)
  stage.started = os.time()
  local ok, err = true, nil
  if stage.start then ok, err = pcall(stage.start, stage) end
  if not ok then
    Trace.Fail(stage.name, "could not start: " .. tostring(err))
    return
  end
  Stages.running[#Stages.running + 1] = stage
  for code, fn in pairs(stage.on or {}) do Stages.handlers[code] = { stage = stage, fn = fn } end
end

-- Steps every stage once; true when none is left.
function Stages.Step(frame)
  local left = {}
  for _, stage in ipairs(Stages.running) do
    if not stage.done then
      local ok, passed, text = pcall(stage.step, stage, frame)
      if not ok then
        finish(stage, false, tostring(passed))
      elseif passed ~= nil then
        finish(stage, passed, text or "")
      elseif os.difftime(os.time(), stage.started) > WALL_SECONDS then
        finish(stage, false, "no result after " .. WALL_SECONDS .. " s")
      end
    end
    if not stage.done then left[#left + 1] = stage end
  end
  Stages.running = left
  return #left == 0
end

-- Hands an AppearEvent to the stage that asked for its code; false when none did.
function Stages.Event(obj, code, ...)
  local h = Stages.handlers[code]
  if not h then return false end
  if not h.stage.done then
    local ok, err = pcall(h.fn, h.stage, obj, ...)
    if not ok then finish(h.stage, false, "event " .. code .. ": " .. tostring(err)) end
  end
  return true
end

return Stages
