#include "host/GUIManager.h"

#include "platform/engine/SceneManager.h"

namespace kvl {

void GUIManager::Start() { engine::SceneManager::LoadSceneAsync(1); }

}  // namespace kvl
