-- Start module of the pre-game Lua state: the content is in place; go on to the game.
local frames = 0

function Update()
  frames = frames + 1
  if frames == 1 then
    print("[pre-game] content ready, loading the game scene")
    engine.SceneManagement.SceneManager.LoadSceneAsync(2)
  end
end

function OnApplicationQuit()
  print("[pre-game] state closed after " .. frames .. " frames")
end

print("[pre-game] LuaScript.BeforeGame.PreGamePanel loaded")
