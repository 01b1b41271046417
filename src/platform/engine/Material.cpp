/*
 * Keeps two process-wide tables behind mutexes, one numbering property names and one finding
 * shaders by name, and builds materials on top of them. A material holds its values in four maps
 * keyed by those numbers, so a call by name first asks PropertyToID for the number and then
 * touches a map. Reads go through Lookup, which supplies a default and adds no entry. The locks
 * cover only the tables, not the materials' own maps. InstanceFor replaces a shared material in a
 * renderer's slot by that renderer's own copy.
 */
#include "platform/engine/Material.h"

#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture2D.h"

namespace kvl::engine {

namespace {

// Ids are dense and start at 1; both containers must grow together under the lock.
struct PropertyNames {
  std::mutex lock;
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;  // id - 1 -> name
};

PropertyNames& Properties() {
  static PropertyNames p;
  return p;
}

struct ShaderRegistry {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
};

ShaderRegistry& Shaders() {
  static ShaderRegistry r;
  return r;
}

// Checks inside the initialiser list, before the constructor reads the shader's name through the
// pointer.
std::shared_ptr<Shader> Required(std::shared_ptr<Shader> shader) {
  if (!shader) throw std::invalid_argument("Material needs a shader");
  return shader;
}

template <class Map, class T>
T Lookup(const Map& map, int id, T fallback) {
  auto it = map.find(id);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

Shader::Shader(std::string name, int passCount) : Object(std::move(name)), passCount_(passCount) {
  // The parameter has been moved into the base by now, so the check reads the stored name.
  if (this->name().empty()) throw std::invalid_argument("Shader needs a name");
  if (passCount < 1) throw std::invalid_argument("Shader " + this->name() + " needs at least one pass");
}

std::shared_ptr<Shader> Shader::Register(std::string name, int passCount) {
  // The name is copied here because it is still needed as the key below. A throwing constructor
  // leaves the registry as it was.
  auto shader = std::make_shared<Shader>(name, passCount);
  ShaderRegistry& r = Shaders();
  std::lock_guard guard(r.lock);
  r.byName[std::move(name)] = shader;
  return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  ShaderRegistry& r = Shaders();
  std::lock_guard guard(r.lock);
  auto it = r.byName.find(name);
  // A destroyed shader stays in the map but is reported as absent.
  if (it == r.byName.end() || !Object::IsAlive(it->second)) return nullptr;
  return it->second;
}

// A new name gets the list's size after it is appended: the first is 1, the second 2. Even a mere
// query such as HasProperty by name registers an unknown name.
int Shader::PropertyToID(std::string_view name) {
  PropertyNames& p = Properties();
  std::lock_guard guard(p.lock);
  auto it = p.ids.find(name);
  if (it != p.ids.end()) return it->second;
  p.names.emplace_back(name);
  const int id = static_cast<int>(p.names.size());
  p.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::IdToPropertyName(int id) {
  PropertyNames& p = Properties();
  std::lock_guard guard(p.lock);
  if (id < 1 || id > static_cast<int>(p.names.size())) return {};
  return p.names[static_cast<std::size_t>(id - 1)];
}

// The base is initialised first, so Required gets a copy of the pointer and the move into shader_
// comes after.
Material::Material(std::shared_ptr<Shader> shader) : Object(Required(shader)->name()), shader_(std::move(shader)) {}

// ownerId_ is left out and stays 0 until InstanceFor sets it. The maps are copied, but the shader
// and textures are shared.
Material::Material(const Material& source)
    : Object(source.name() + " (Instance)"),
      renderQueue(source.renderQueue),
      shader_(source.shader_),
      floats_(source.floats_),
      vectors_(source.vectors_),
      matrices_(source.matrices_),
      textures_(source.textures_) {}

std::shared_ptr<Material> Material::InstanceFor(std::shared_ptr<Material>& slot, int ownerId) {
  if (!slot) return nullptr;
  // With owner 7, a shared material (owner 0) is copied into the slot, and a second call returns
  // that same copy. Owner 0 gets a new copy on each call, since 0 means unowned.
  if (slot->ownerId_ != ownerId || ownerId == 0) {
    auto instance = std::make_shared<Material>(*slot);
    instance->ownerId_ = ownerId;
    slot = std::move(instance);
  }
  return slot;
}

void Material::set_shader(std::shared_ptr<Shader> shader) { shader_ = Required(std::move(shader)); }

// Each kind has its own map, so one id can hold a float and a vector at once.
bool Material::HasProperty(int id) const {
  return floats_.contains(id) || vectors_.contains(id) || matrices_.contains(id) || textures_.contains(id);
}

float Material::GetFloat(int id) const { return Lookup(floats_, id, 0.0f); }
Vector4 Material::GetVector(int id) const { return Lookup(vectors_, id, Vector4{}); }
Matrix4x4 Material::GetMatrix(int id) const { return Lookup(matrices_, id, Matrix4x4::identity()); }
std::shared_ptr<Object> Material::GetTexture(int id) const { return Lookup(textures_, id, std::shared_ptr<Object>{}); }

// An unset colour reads as (0, 0, 0, 0), so its alpha is 0 and not Color's default of 1.
Color Material::GetColor(std::string_view name) const {
  Vector4 v = GetVector(name);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetTexture(int id, std::shared_ptr<Texture2D> t) { textures_[id] = std::move(t); }
void Material::SetTexture(int id, std::shared_ptr<RenderTexture> t) { textures_[id] = std::move(t); }

}  // namespace kvl::engine
