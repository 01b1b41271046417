#pragma once
// Ship parts for the batching tests: hand-made meshes and materials, and parts that carry
// a MeshCombineEntity over their own mesh filter and renderer.
#include <memory>
#include <string>
#include <vector>

#include "motion_support.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderers.h"
#include "scene/CombineInstanceShipsManager.h"
#include "scene/MeshCombineEntity.h"
#include "scene/MeshCombineMono.h"

namespace kvl::test {

// `n` vertices along x, triangles (0, 1, 2), (0, 2, 3), ... as far as they go.
inline std::shared_ptr<e::Mesh> MakeMesh(const std::string& name, int n) {
  auto m = std::make_shared<e::Mesh>(name);
  std::vector<e::Vector3> v;
  for (int i = 0; i < n; ++i) v.push_back({static_cast<float>(i), 0, 0});
  m->set_vertices(std::move(v));
  std::vector<int> tris;
  for (int i = 1; i + 1 < n; ++i) tris.insert(tris.end(), {0, i, i + 1});
  m->set_triangles(std::move(tris));
  return m;
}

inline std::shared_ptr<e::Material> MakeMaterial(const std::string& name) {
  auto m = std::make_shared<e::Material>(std::make_shared<e::Shader>("Ship/" + name));
  m->set_name(name);
  return m;
}

// A camera at (0, 0, -10) looking at the origin, where the parts stand.
class BatchingTest : public FrameTest {
 protected:
  BatchingTest() {
    camera = e::GameObject::Create("Camera");
    camera->transform().set_position({0, 0, -10});
    camera->AddComponent<e::Camera>();
    managerObject = e::GameObject::Create("Ships");
    manager = managerObject->AddComponent<CombineInstanceShipsManager>();
  }

  // A plain part at `at`; the entity is added last, so that it wakes with everything there.
  std::shared_ptr<MeshCombineEntity> Part(const std::string& name, const std::shared_ptr<e::Mesh>& mesh,
                                          const std::shared_ptr<e::Material>& mat, e::Vector3 at = {}) {
    auto go = e::GameObject::Create(name);
    go->transform().set_position(at);
    go->AddComponent<e::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<e::MeshRenderer>()->sharedMaterial = mat;
    return go->AddComponent<MeshCombineEntity>();
  }
  // Batch lists of one key ({} when the key is gone).
  CombineInstanceShipsManager::BatchList Batches(const std::string& key) {
    auto* list = manager->MeshCombineMonoDic.Find(key);
    return list ? *list : CombineInstanceShipsManager::BatchList{};
  }
  static std::vector<std::size_t> Sizes(const CombineInstanceShipsManager::BatchList& batches) {
    std::vector<std::size_t> out;
    for (const auto& b : batches) out.push_back(b->MeshCombineEntityList.size());
    return out;
  }
  static bool SelfDrawn(const MeshCombineEntity& part) { return part.MeshRenderer->enabled(); }

  std::shared_ptr<e::GameObject> camera;
  std::shared_ptr<e::GameObject> managerObject;
  std::shared_ptr<CombineInstanceShipsManager> manager;
};

}  // namespace kvl::test
