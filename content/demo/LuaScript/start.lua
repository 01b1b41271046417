-- Start module of the main Lua state: the host's entry points.
local frames = 0
local QUIT_AFTER = 30

local names = { [6] = "Update", [18] = "OnDestroy", [2] = "ConnectSuccess", [3] = "ConnectFailure",
                [4] = "ReciveData", [30] = "Disconnect" }

function dumpstack(err)
  return debug.traceback(tostring(err), 2)
end

function ErrorLog(text, extra)
  print("[script] ErrorLog: " .. text:gsub("\n.*", ""))
end

function OnApplicationPause() print("[script] OnApplicationPause") end
function OnApplicationFocus() print("[script] OnApplicationFocus") end

function OnApplicationQuit()
  print("[script] OnApplicationQuit after " .. frames .. " frames")
end

function AppearEvent(obj, code, ...)
  if code == 6 then
    frames = frames + 1
    if frames == 1 or frames % 10 == 0 then
      print("[script] AppearEvent Update, frame " .. frames)
    end
    if frames == QUIT_AFTER then
      print("[script] done, asking the host to quit")
      Application.Quit()
    end
    return
  end
  print("[script] AppearEvent " .. (names[code] or tostring(code)) .. " " .. tostring(obj))
end

print("[script] LuaScript.start loaded (" .. _VERSION .. ", " .. (jit and jit.version or "no jit") .. ")")
