-- The sea scene, built by the script: a flagship on the sea under an orbit camera, water
-- reflection, seagulls, fish, projectiles at a moving target and batched ship parts.
-- Each component gets its own stage, which checks what the component did.
local Vector3, Vector2, Time = engine.Vector3, engine.Vector2, engine.Time
local Input, Touch, TouchPhase = engine.Input, engine.Touch, engine.TouchPhase
local Mesh, Material, Shader = engine.Mesh, engine.Material, engine.Shader
local MeshFilter, MeshRenderer, ParticleSystem = engine.MeshFilter, engine.MeshRenderer, engine.ParticleSystem

local OnBulletOver = 25

local Sea = {}

-- A quad of `size` in the xz plane, readable, with one sub-mesh.
local function quad(name, size)
  local mesh = Mesh.New(name)
  local h = size / 2
  mesh.vertices = { Vector3.New(-h, 0, -h), Vector3.New(h, 0, -h), Vector3.New(h, 0, h), Vector3.New(-h, 0, h) }
  mesh.triangles = { 0, 2, 1, 0, 3, 2 }
  mesh:RecalculateBounds()
  return mesh
end

-- A scene object drawn with `mesh` and `material`.
local function drawn(name, mesh, material, position)
  local go = GameObject.New(name, typeof(MeshFilter), typeof(MeshRenderer))
  go:GetComponent(typeof(MeshFilter)).sharedMesh = mesh
  go:GetComponent(typeof(MeshRenderer)).sharedMaterial = material
  go.transform.position = position
  return go
end

local function near(a, b, tolerance) return Vector3.Distance(a, b) <= tolerance end

local function fmt(v) return string.format("(%.1f, %.1f, %.1f)", v.x, v.y, v.z) end

function Sea.Build()
  local scene = {}
  -- The interface root: the orbit camera leaves touches over interface elements alone.
  GameObject.New("Canvas", typeof(engine.RectTransform), typeof(engine.Canvas), typeof(engine.UI.GraphicRaycaster))
  scene.shader = Shader.Find("Standard") or Shader.Register("Standard", 1)
  scene.hullMesh = quad("Hull", 10)
  scene.hullMaterial = Material.New(scene.shader)
  scene.flagship = drawn("Flagship", scene.hullMesh, scene.hullMaterial, Vector3.New(0, 0, 0))

  scene.camera = GameObject.New("Main Camera", typeof(Camera))
  scene.camera.tag = "MainCamera"
  scene.camera.transform.position = Vector3.New(0, 100, -300)

  scene.seaMaterial = Material.New(Shader.Find("Sea") or Shader.Register("Sea", 1))
  scene.sea = drawn("Sea", quad("SeaPlane", 2000), scene.seaMaterial, Vector3.New(0, 0, 0))
  return scene
end

-- Stage "camera": a one-finger drag turns the orbit camera round the flagship, a pinch
-- narrows its view.
function Sea.Camera(scene)
  local DRAG_FRAMES, PINCH_FRAMES = 10, 6
  return {
    name = "camera",
    start = function(self)
      self.orbit = scene.camera:AddComponent(typeof(CameraMove))
      self.orbit.target = scene.flagship.transform
      self.orbit.waterMaterial = scene.seaMaterial
      self.orbit.y = 30
    end,
    step = function(self, frame)
      local orbit, cam = self.orbit, scene.camera.transform
      self.frame = (self.frame or 0) + 1
      local f = self.frame
      -- Frame 3: the camera sits on its orbit.  Then a drag, a frame without touches
      -- (which ends the drag), a pinch, and the check.
      if f == 3 then
        self.before, self.yaw, self.fov = cam.position, orbit.x, orbit.fieldOfView
      elseif f > 3 and f <= 3 + DRAG_FRAMES then
        local t = Touch.New()
        t.fingerId, t.phase, t.position = 0, TouchPhase.Moved, Vector2.New(400 + 10 * f, 300)
        Input.InjectTouches({ t })
        Input.InjectAxis("Mouse X", 2)
      elseif f > 4 + DRAG_FRAMES and f <= 4 + DRAG_FRAMES + PINCH_FRAMES then
        local spread = 40 * (f - DRAG_FRAMES)
        local a, b = Touch.New(), Touch.New()
        a.fingerId, a.phase, a.position = 0, TouchPhase.Moved, Vector2.New(400 - spread, 300)
        b.fingerId, b.phase, b.position = 1, TouchPhase.Moved, Vector2.New(400 + spread, 300)
        Input.InjectTouches({ a, b })
      elseif f > 5 + DRAG_FRAMES + PINCH_FRAMES then
        local after = cam.position
        local range = Vector3.Distance(after, scene.flagship.transform.position)
        if near(after, self.before, 1) then return false, "the camera did not move after the drag" end
        if math.abs(range - orbit.distance) > 0.5 then
          return false, string.format("the camera left its orbit: %.1f from the flagship", range)
        end
        if orbit.fieldOfView >= self.fov then return false, "the pinch did not narrow the view" end
        return true, string.format("drag turned the yaw %.0f -> %.0f, camera %s -> %s; pinch fov %.1f -> %.1f",
                                   self.yaw, orbit.x, fmt(self.before), fmt(after), self.fov, orbit.fieldOfView)
      end
    end,
  }
end

-- Stage "reflection": every frame the sea plane's hidden camera, mirrored about the
-- sea, renders into the texture that the sea material samples, and renders the view
-- below the water into the refraction texture.
function Sea.Reflection(scene)
  return {
    name = "reflection",
    start = function(self)
      self.water = scene.sea:AddComponent(typeof(SetRefractionAndReflection))
      self.water.refractionIsOff = true  -- true: the refraction pass runs
    end,
    step = function(self)
      self.frame = (self.frame or 0) + 1
      local reflection, refraction = self.water.reflectionTexture, self.water.refractionTexture
      if reflection == nil or refraction == nil then return false, "the textures were not made" end
      if self.frame == 3 then self.drawn = { reflection.drawCount, refraction.drawCount } end
      if self.frame < 6 then return end
      local material = scene.sea:GetComponent(typeof(MeshRenderer)).material
      if material:GetTexture("_Reflection") ~= reflection then
        return false, "the sea material does not sample the reflection texture"
      end
      local mirror = scene.sea.transform:Find("ReflectionRefractionCamera")
      if mirror == nil then return false, "no hidden camera" end
      local reflections, refractions = reflection.drawCount - self.drawn[1], refraction.drawCount - self.drawn[2]
      if reflections < 2 or refractions < 2 then
        return false, string.format("%d reflection and %d refraction renders in 3 frames", reflections, refractions)
      end
      return true, string.format("%dx%d _Reflection texture rendered %d times, refraction %d times, by %s",
                                 reflection.width, reflection.height, reflection.drawCount, refraction.drawCount,
                                 mirror.name)
    end,
  }
end

-- Stage "seagull": three seagulls fly circles round the flagship.
function Sea.Seagulls(scene)
  local RADIUS, FRAMES = 40, 30
  return {
    name = "seagull",
    start = function(self)
      self.birds = {}
      for i = 1, 3 do
        local bird = GameObject.New("Seagull" .. i)
        bird.tag = "tag3"
        self.birds[i] = bird
      end
      self.flock = GameObject.New("Seagulls"):AddComponent(typeof(SeagullList))
      for i = 1, 3 do self.flock:SetSeagull(i - 1, 4, RADIUS, 0, 30, 0, 1, 1, i) end
      self.flock.gameObject:SetActive(true)
      self.frame = 0
    end,
    step = function(self)
      self.frame = self.frame + 1
      if self.frame == 3 then
        self.first = {}
        for i, bird in ipairs(self.birds) do self.first[i] = bird.transform.position end
      end
      if self.frame < FRAMES then return end
      for i, bird in ipairs(self.birds) do
        local p = bird.transform.position
        local flat = Vector3.New(p.x, 0, p.z)
        if math.abs(flat.magnitude - RADIUS) > 0.5 then
          return false, string.format("seagull %d is off its circle at %s", i, fmt(p))
        end
        if near(p, self.first[i], 0.5) then return false, "seagull " .. i .. " did not move" end
      end
      return true, string.format("3 seagulls on a %d-unit circle, e.g. %s -> %s", RADIUS, fmt(self.first[1]),
                                 fmt(self.birds[1].transform.position))
    end,
  }
end

-- Stage "fish": a fish wanders near its spawn point beside the flagship.
function Sea.Fish(scene)
  local RANGE = 5
  return {
    name = "fish",
    start = function(self)
      local school = GameObject.New("School")
      school.transform.position = Vector3.New(20, -2, 0)
      self.fish = GameObject.New("Fish")
      self.fish.transform:SetParent(school.transform)
      self.fish.transform.position = Vector3.New(20, -2, 0)
      self.swim = self.fish:AddComponent(typeof(FishAnimation))
      self.swim.moveRange, self.swim.maxIntervalTime, self.swim.moveSpeed = RANGE, 0.2, 10
      self.spawn = Vector3.New(20, -2, 0)
      self.farthest = 0
    end,
    step = function(self)
      local p = self.fish.transform.position
      local d = Vector3.Distance(p, self.spawn)
      if d > RANGE * 1.5 + 1 then return false, string.format("the fish swam off to %s", fmt(p)) end
      self.farthest = math.max(self.farthest, d)
      self.frames = (self.frames or 0) + 1
      if self.frames >= 60 and self.farthest > 0.5 then
        return true, string.format("wandered up to %.1f units from its spawn point, now at %s", self.farthest, fmt(p))
      end
      if self.frames >= 300 then return false, "the fish never moved" end
    end,
  }
end

-- Stage "bullet": a shell flies from the flagship to a target that sails away meanwhile.
-- Each frame the shell must sit on the arc towards where the target is at that moment.
function Sea.Bullets(scene)
  local FLY, HEIGHT, SAIL = 0.5, 30, 40  -- seconds, arc height, target speed per second
  return {
    name = "bullet",
    start = function(self)
      self.target = drawn("Target", scene.hullMesh, scene.hullMaterial, Vector3.New(100, 0, 50))
      self.shell = GameObject.New("Shell", typeof(ParticleSystem))
      self.ball = GameObject.New("GameObject")
      self.ball.transform:SetParent(self.shell.transform)
      self.guns = GameObject.New("Guns"):AddComponent(typeof(BulletList))
      self.from, self.sailFrom = scene.flagship.transform.position, self.target.transform.position
      self.guns:AddBullet(1, 2, FLY, HEIGHT, 0, 0, 0, 0, 0, 0, scene.flagship, self.target, self.shell)
      self.t0, self.checked, self.peak = Time.time, 0, 0
    end,
    step = function(self)
      -- The shell and the target as the projectiles left them last frame, at time `lastTime`.
      local target = self.target.transform
      local p, b = self.shell.transform.position, target.position
      if self.lastTime and self.ball.transform.localScale.x > 0 then
        local k = (self.lastTime - self.t0) / FLY
        local a = self.from
        local want = Vector3.New(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k + HEIGHT * math.sin(math.pi * k),
                                 a.z + (b.z - a.z) * k)
        if not near(p, want, 0.05) then
          return false, string.format("at %.0f%% of the flight the shell was at %s, not %s", 100 * k, fmt(p), fmt(want))
        end
        self.checked, self.peak, self.landing = self.checked + 1, math.max(self.peak, p.y), b
      end
      target.position = b + Vector3.New(SAIL * Time.deltaTime, 0, 0)
      self.lastTime = Time.time
      if self.over then
        if self.over ~= self.shell then return false, "the landing was reported for another object" end
        if self.checked < 3 then return false, "the shell was seen in flight " .. self.checked .. " times" end
        if self.ball.transform.localScale.x ~= 0 then return false, "the shell is still shown after landing" end
        return true, string.format("on its arc in %d frames (peak %.1f) after a target sailing %s -> %s; landing reported",
                                   self.checked, self.peak, fmt(self.sailFrom), fmt(self.landing))
      end
    end,
    on = {
      [OnBulletOver] = function(self, obj) self.over = obj end,
    },
  }
end

-- Stage "batch": two hull parts with the same mesh and material become one batch.
function Sea.Batch(scene)
  return {
    name = "batch",
    start = function(self)
      GameObject.New("ShipBatcher"):AddComponent(typeof(CombineInstanceShipsManager))
      self.parts = {}
      for i = 1, 2 do
        local part = drawn("HullPart" .. i, scene.hullMesh, scene.hullMaterial, Vector3.New(-30 * i, 0, 0))
        self.parts[i] = part:AddComponent(typeof(MeshCombineEntity))
      end
    end,
    step = function(self)
      self.frame = (self.frame or 0) + 1
      local batches = engine.Object.FindObjectsOfType(typeof(MeshCombineMono))
      if #batches == 1 and not batches[1].IsNeedUpdate then
        local batch = batches[1]
        local mesh = batch.SkinnedMeshRenderer.sharedMesh
        local want = 2 * scene.hullMesh.vertexCount
        if mesh.vertexCount ~= want then
          return false, string.format("the batch mesh has %d vertices, not %d", mesh.vertexCount, want)
        end
        for i, part in ipairs(self.parts) do
          if part.MeshCombineMono ~= batch then return false, "part " .. i .. " is not in the batch" end
          if part.MeshRenderer.enabled then return false, "part " .. i .. " still draws itself" end
        end
        return true, string.format("2 parts in batch %s, one mesh of %d vertices", batch.gameObject.name, mesh.vertexCount)
      end
      if self.frame > 30 then return false, #batches .. " batches after 30 frames" end
    end,
  }
end

return Sea
