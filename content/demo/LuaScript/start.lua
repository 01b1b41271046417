-- Start module of the main Lua state: talks to the test game server, then ends the run.
local QUIT_AFTER = 600          -- frames, in case the server never answers
local frames, replies = 0, 0
local socket

local names = { [2] = "ConnectSuccess", [3] = "ConnectFailure", [4] = "ReciveData",
                [18] = "OnDestroy", [30] = "Disconnect" }

function dumpstack(err)
  return debug.traceback(tostring(err), 2)
end

function ErrorLog(text, extra)
  print("[script] ErrorLog: " .. (text:gsub("\n.*", "")))
end

function OnApplicationPause() print("[script] OnApplicationPause") end
function OnApplicationFocus() print("[script] OnApplicationFocus") end

function OnApplicationQuit()
  print("[script] OnApplicationQuit after " .. frames .. " frames, " .. replies .. " replies")
end

-- A frame: word 0, the length (body + 4), then the body.
local function send(writeBody, size)
  local body = QzByteArray.New(size)
  writeBody(body)
  local frame = QzByteArray.New(body.length + 6)
  frame:WriteShort(0)
  frame:WriteShort(body.length + 4)
  frame:WriteBytes(body.mByte:ToLuaString():sub(1, body.length))
  socket:SendData(frame)
end

local function onConnected()
  print("[script] connected to the game server")
  send(function(b) b:WriteShort(1) b:WriteUTF("hello") end, 64)
  send(function(b) b:WriteShort(2) b:WriteInt(42) end, 16)
end

local function onMessage(buffer)
  local id = buffer:ReadShort()
  replies = replies + 1
  if id == 1 then
    print("[script] server says: " .. buffer:ReadUTF() .. " (at " .. buffer:ReadInt() .. " ms)")
  elseif id == 2 then
    print("[script] pong " .. buffer:ReadInt() .. " (at " .. buffer:ReadInt() .. " ms)")
  else
    print("[script] server: " .. buffer:ReadUTF())
  end
  if replies == 2 then
    print("[script] done, asking the host to quit")
    Application.Quit()
  end
end

function AppearEvent(obj, code, ...)
  if code == 6 then
    frames = frames + 1
    if socket then socket:Update() end
    if frames == QUIT_AFTER then
      print("[script] no answer in time, quitting")
      Application.Quit()
    end
  elseif code == 2 then
    onConnected()
  elseif code == 3 then
    print("[script] could not connect: " .. tostring(obj.ConnectError))
    Application.Quit()
  elseif code == 4 then
    onMessage(...)
  elseif code == 30 then
    print("[script] disconnected: " .. tostring((...)))
  else
    print("[script] AppearEvent " .. (names[code] or tostring(code)) .. " " .. tostring(obj))
  end
end

print("[script] LuaScript.start loaded (" .. _VERSION .. ", " .. (jit and jit.version or "no jit") .. ")")
local port = tonumber(os.getenv("KVL_DEMO_SERVER_PORT") or "")
if port then
  socket = QzSocket.New()
  socket:Connect("127.0.0.1", port, 3000)
  print("[script] connecting to 127.0.0.1:" .. port)
else
  print("[script] no game server given (KVL_DEMO_SERVER_PORT); quitting after " .. QUIT_AFTER .. " frames")
end
