-- The runtime's start chunk: per-frame script events, fired by the native
-- looper of the state's client.
--
--   UpdateBeat:Add(fn [, obj])     fn(obj, dt, unscaledDt) (or fn(dt, unscaledDt)) every frame
--   LateUpdateBeat:Add(fn [, obj]) fn(obj) after every frame's updates
--   FixedUpdateBeat:Add(fn [, obj]) fn(obj, fixedDt) every fixed step
--   <event>:Remove(fn [, obj])     removes that listener (returns true when found)
--
-- A listener added while its event fires first runs on the next firing; one
-- removed meanwhile does not run again.  A failing listener does not stop the
-- others: the first failure is raised once all of them have run.

local setmetatable, type, xpcall, error = setmetatable, type, xpcall, error
local traceback = debug.traceback

local Event = {}
Event.__index = Event

local function new_event(name)
  return setmetatable({ name = name, list = {}, firing = 0, dirty = false }, Event)
end

local function find(list, fn, obj)
  for i = 1, #list do
    local e = list[i]
    if e.fn == fn and e.obj == obj then return i end
  end
end

function Event:Add(fn, obj)
  if type(fn) ~= "function" then
    error(self.name .. ":Add: function expected, got " .. type(fn), 2)
  end
  if not find(self.list, fn, obj) then
    self.list[#self.list + 1] = { fn = fn, obj = obj }
  end
end

function Event:Remove(fn, obj)
  local i = find(self.list, fn, obj)
  if not i then return false end
  if self.firing > 0 then
    self.list[i].fn = false -- skipped now, dropped after the firing
    self.dirty = true
  else
    table.remove(self.list, i)
  end
  return true
end

function Event:Count()
  local n = 0
  for i = 1, #self.list do
    if self.list[i].fn then n = n + 1 end
  end
  return n
end

local function compact(list)
  local j = 0
  for i = 1, #list do
    local e = list[i]
    list[i] = nil
    if e.fn then
      j = j + 1
      list[j] = e
    end
  end
end

function Event:Fire(...)
  local list = self.list
  local first_error
  self.firing = self.firing + 1
  for i = 1, #list do
    local e = list[i]
    if e.fn then
      local ok, err
      if e.obj ~= nil then
        ok, err = xpcall(e.fn, traceback, e.obj, ...)
      else
        ok, err = xpcall(e.fn, traceback, ...)
      end
      if not ok and first_error == nil then first_error = err end
    end
  end
  self.firing = self.firing - 1
  if self.firing == 0 and self.dirty then
    self.dirty = false
    compact(list)
  end
  if first_error ~= nil then error(first_error, 0) end
end

UpdateBeat = new_event("UpdateBeat")
LateUpdateBeat = new_event("LateUpdateBeat")
FixedUpdateBeat = new_event("FixedUpdateBeat")

-- Entry points of the native looper.
local runtime = { Event = new_event }

function runtime.Update(dt, unscaled_dt) UpdateBeat:Fire(dt, unscaled_dt) end
function runtime.LateUpdate() LateUpdateBeat:Fire() end
function runtime.FixedUpdate(fixed_dt) FixedUpdateBeat:Fire(fixed_dt) end

kvl = kvl or {}
kvl.runtime = runtime
return runtime
