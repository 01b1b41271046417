-- The sample's trace: one line per stage as it ends, and a summary of every stage.
-- Results live in PlayerPrefs, so the game state sums up what the pre-game state found.
local Trace = {}
local PlayerPrefs = engine.PlayerPrefs

Trace.STAGES = { "notice", "bundle", "camera", "reflection", "seagull", "fish", "bullet", "batch",
                 "path", "arabic", "sign-in", "purchase", "server" }

local function key(stage) return "demo.stage." .. stage end

local PRE_GAME = "demo.pre-game"

-- Forgets the results of an earlier run (preferences are kept across runs).  The
-- pre-game scripts start a run with `fromPreGame`, so the game scripts know that the
-- results they find are this run's.
function Trace.Reset(fromPreGame)
  for _, stage in ipairs(Trace.STAGES) do PlayerPrefs.DeleteKey(key(stage)) end
  if fromPreGame then PlayerPrefs.SetString(PRE_GAME, "ran") else PlayerPrefs.DeleteKey(PRE_GAME) end
end

-- In the game scripts: true when the pre-game scripts of this run recorded their stages;
-- otherwise (an editor run without bundles goes straight to the game scene) starts afresh.
function Trace.TakePreGame()
  local ran = PlayerPrefs.GetString(PRE_GAME, "") == "ran"
  if ran then PlayerPrefs.DeleteKey(PRE_GAME) else Trace.Reset() end
  return ran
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

-- A stage whose subsystem this persona does not run, checked to be so.
function Trace.Skip(stage, why)
  report(stage, "skipped (" .. why .. ")", "skipped: " .. why)
end

-- The last line of a run; true when every stage passed or was skipped.
function Trace.Summary()
  local parts, passed, skipped = {}, 0, 0
  for _, stage in ipairs(Trace.STAGES) do
    local r = Trace.Result(stage)
    if r == "" then r = "not run" end
    if r == "ok" then passed = passed + 1 end
    if r:sub(1, 7) == "skipped" then skipped = skipped + 1 end
    parts[#parts + 1] = stage .. " " .. r
  end
  local counts = string.format("%d of %d stages ok", passed, #Trace.STAGES)
  if skipped > 0 then counts = counts .. string.format(", %d skipped", skipped) end
  print(string.format("[demo] summary: %s: %s", counts, table.concat(parts, ", ")))
  io.stdout:flush()
  return passed + skipped == #Trace.STAGES
end

return Trace
