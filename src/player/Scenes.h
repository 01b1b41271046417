#pragma once
// The player's three scenes by build index: privacy (0), boot (1) and game (2).

#include <string_view>

namespace kvl::player {

struct SceneOptions {
  bool editorBundles = false;  // bundle mode of an editor run
};

void RegisterScenes(const SceneOptions& options);
// Whether `name` is one of the three scenes' names.
bool IsSceneName(std::string_view name);

}  // namespace kvl::player
