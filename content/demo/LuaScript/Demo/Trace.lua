-- The sample's trace: one line per stage as it ends, and a summary of every stage.
-- Results live in PlayerPrefs, so the game state sums up what the pre-game state found.
local Trace = {}
local PlayerPrefs = engine.PlayerPrefs

Trace.STAGES = { "notice", "bundle", "camera", "reflection", "seagull", "fish", "bullet", "batch",
                 "path", "arabic", "sign-in", "purchase", "server" }

local function key(stage) return "demo.stage." .. stage end

-- Forgets the results of an earlier run.
function Trace.Reset()
  for _, stage in ipairs(Trace.STAGES) do PlayerPrefs.DeleteKey(key(stage)) end
end

function Trace.Result(stage)
  return PlayerPrefs.GetString(key(stage), "")
end

-- Records the first outcome of a stage; later ones are ignored.
local function report(stage, result, text)
  if Trace.Result(stage) ~= "" then return end
  PlayerPrefs.SetString(key(stage), result)
  print(string.format("[demo] %-10s %s", stage, text))
  io.stdout:flush()  -- as it happens, also when the output is a pipe
end

function Trace.Pass(stage, detail)
  report(stage, "ok", "ok: " .. detail)
end

function Trace.Fail(stage, why)
  report(stage, "failed (" .. why .. ")", "FAILED: " .. why)
end

-- The last line of a run; true when every stage passed.
function Trace.Summary()
  local parts, passed = {}, 0
  for _, stage in ipairs(Trace.STAGES) do
    local r = Trace.Result(stage)
    if r == "" then r = "not run" end
    if r == "ok" then passed = passed + 1 end
    parts[#parts + 1] = stage .. " " .. r
  end
  print(string.format("[demo] summary: %d of %d stages ok: %s", passed, #Trace.STAGES, table.concat(parts, ", ")))
  io.stdout:flush()
  return passed == #Trace.STAGES
end

return Trace
