#pragma once
// The player's three scenes by build index: privacy (0), boot (1) and game (2).

namespace kvl::player {

struct SceneOptions {
  bool editorBundles = false;  // bundle mode of an editor run
};

void RegisterScenes(const SceneOptions& options);

}  // namespace kvl::player
