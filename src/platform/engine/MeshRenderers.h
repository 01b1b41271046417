#pragma once
// The components that draw meshes: MeshFilter holds a plain mesh, MeshRenderer draws it
// with a material, SkinnedMeshRenderer draws its own mesh moved by bones.  Visibility
// follows Renderer::localBounds (Renderer.h), which the mesh does not change.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"

namespace kvl::engine {

class Transform;

class MeshFilter : public Component {
 public:
  const char* TypeName() const override { return "MeshFilter"; }
  std::shared_ptr<Mesh> sharedMesh;
};

class MeshRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "MeshRenderer"; }
  std::shared_ptr<Material> sharedMaterial;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "SkinnedMeshRenderer"; }
  std::shared_ptr<Mesh> sharedMesh;
  std::shared_ptr<Material> sharedMaterial;
  // Bone i moves the vertices whose weights name index i; bind pose i of the mesh belongs to it.
  std::vector<std::shared_ptr<Transform>> bones;
  // Skin even while no camera sees the renderer.
  bool updateWhenOffscreen = false;
};

}  // namespace kvl::engine
