-- Stage "path": PathFindManager finds a way through a harbour chart, and a ship sails it.
local CELL = 8  -- world units per cell (PathFindManager.PathPointSize)
local Vector3, Time = engine.Vector3, engine.Time
local CHART = {  -- '#' is land; rows run along y, columns along x
  "................",
  "................",
  "..##########....",
  "...........#....",
  "...........#....",
  "....######.#....",
  "....#......#....",
  "....#.######....",
  "....#...........",
  "....#...........",
  "....############",
  "................",
  "................",
  "................",
  "................",
  "................",
}
local FROM, TO = { 1, 1 }, { 14, 14 }  -- cells
local SPEED = 60                         -- world units per second

local function centre(x, y) return Vector3.New(x * CELL + CELL / 2, 0, y * CELL + CELL / 2) end

local function isLand(x, y)
  local row = CHART[y + 1]
  return row == nil or row:sub(x + 1, x + 1) ~= "."
end

return {
  name = "path",
  start = function(self)
    local bytes = {}
    for _, row in ipairs(CHART) do
      bytes[#bytes + 1] = (row:gsub(".", function(c) return c == "#" and "\1" or "\0" end))
    end
    PathFindManager.PathPointSize = CELL
    local finder = PathFindManager.New()
    finder:SetGrid(table.concat(bytes), #CHART[1] * CELL, #CHART * CELL, 0)
    local cells = finder:FindPath(FROM[1] * CELL, FROM[2] * CELL, TO[1] * CELL, TO[2] * CELL)
    if cells == nil then error("no path from the quay to the buoy") end
    local t = cells:ToTable()
    self.waypoints = {}
    for i = 1, #t, 2 do
      if isLand(t[i], t[i + 1]) then error(string.format("the path crosses land at %d,%d", t[i], t[i + 1])) end
      self.waypoints[#self.waypoints + 1] = { t[i], t[i + 1] }
    end
    local last = self.waypoints[#self.waypoints]
    if last[1] ~= TO[1] or last[2] ~= TO[2] then
      error(string.format("the path ends at %d,%d, not at the buoy %d,%d", last[1], last[2], TO[1], TO[2]))
    end
    self.ship = GameObject.New("PathShip")
    self.ship.transform.position = centre(FROM[1], FROM[2])
    self.next, self.sailed = 1, 0
  end,
  step = function(self)
    local goal = self.waypoints[self.next]
    if goal == nil then
      local p, want = self.ship.transform.position, centre(TO[1], TO[2])
      if Vector3.Distance(p, want) > 0.01 then return false, "the ship stopped short of the buoy" end
      return true, string.format("%d waypoints from %d,%d to %d,%d; the ship sailed %.0f units and lies at (%.0f, %.0f)",
                                 #self.waypoints, FROM[1], FROM[2], TO[1], TO[2], self.sailed, p.x, p.z)
    end
    local p, target = self.ship.transform.position, centre(goal[1], goal[2])
    local gap = Vector3.Distance(p, target)
    local stride = SPEED * Time.deltaTime
    if gap <= stride then
      self.ship.transform.position = target
      self.sailed = self.sailed + gap
      self.next = self.next + 1
    else
      self.ship.transform.position = p + (target - p) * (stride / gap)
      self.sailed = self.sailed + stride
    end
  end,
}
