-- Stage "server": a greeting and a ping exchanged with the test game server over QzSocket.
local ConnectSuccess, ConnectFailure, ReciveData, Disconnect = 2, 3, 4, 30

-- A frame: word 0, the length (body + 4), then the body.
local function send(socket, writeBody, size)
  local body = QzByteArray.New(size)
  writeBody(body)
  local frame = QzByteArray.New(body.length + 6)
  frame:WriteShort(0)
  frame:WriteShort(body.length + 4)
  frame:WriteBytes(body.mByte:ToLuaString():sub(1, body.length))
  socket:SendData(frame)
end

return {
  name = "server",
  start = function(self)
    local port = tonumber(os.getenv("KVL_DEMO_SERVER_PORT") or "")
    if not port then error("no game server given (KVL_DEMO_SERVER_PORT)") end
    self.socket = QzSocket.New()
    self.socket:Connect("127.0.0.1", port, 3000)
  end,
  step = function(self)
    self.socket:Update()
    if self.failure then return false, self.failure end
    if self.welcome and self.pong then
      return true, string.format("\"%s\", pong %d", self.welcome, self.pong)
    end
  end,
  on = {
    [ConnectSuccess] = function(self)
      send(self.socket, function(b) b:WriteShort(1) b:WriteUTF("hello") end, 64)
      send(self.socket, function(b) b:WriteShort(2) b:WriteInt(42) end, 16)
    end,
    [ConnectFailure] = function(self, socket)
      self.failure = "could not connect: " .. tostring(socket.ConnectError)
    end,
    [ReciveData] = function(self, socket, buffer)
      local id = buffer:ReadShort()
      if id == 1 then
        self.welcome = buffer:ReadUTF()
      elseif id == 2 then
        self.pong = buffer:ReadInt()
        if self.pong ~= 42 then self.failure = "ping 42 answered with " .. self.pong end
      else
        self.failure = "unexpected reply " .. id .. ": " .. buffer:ReadUTF()
      end
    end,
    [Disconnect] = function(self, socket, reason)
      self.failure = "disconnected: " .. tostring(reason)
    end,
  },
}
