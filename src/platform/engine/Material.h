#pragma once
// Shaders and materials, headless.  A Shader is a named program with a number of passes;
// a Material is a shader plus its property values: floats (ints are kept as floats),
// vectors (colours share the vector slots), matrices and textures, each by name or by the
// process-wide property identifier of that name.  Reading a property that was never set
// gives its kind's default (0, zero, identity, null).  Nothing is drawn: Graphics.h
// records what would be.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace kvl::engine {

class Texture2D;
class RenderTexture;

class Shader : public Object {
 public:
  static constexpr const char* kTypeName = "Shader";
  // Throws std::invalid_argument for an empty name or a pass count below 1.
  Shader(std::string name, int passCount = 1);
  const char* TypeName() const override { return kTypeName; }

  int passCount() const { return passCount_; }

  // Makes a shader findable by its name (replacing an earlier one of that name) and
  // returns it.  Shaders are process-wide, like built-in assets: Player::Reset keeps them.
  static std::shared_ptr<Shader> Register(std::string name, int passCount = 1);
  // The live shader registered under this name, or null.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // The same nonzero identifier for the same name, for the life of the process; any
  // thread.
  static int PropertyToID(std::string_view name);
  // The name behind an identifier, or empty.
  static std::string IdToPropertyName(int id);

 private:
  int passCount_;
};

class Material : public Object {
 public:
  static constexpr const char* kTypeName = "Material";
  // Named after the shader.  Throws std::invalid_argument for a null shader.
  explicit Material(std::shared_ptr<Shader> shader);
  // An instance: the source's shader, render queue and properties, named
  // "<source name> (Instance)".  Later changes to either do not reach the other.
  explicit Material(const Material& source);
  Material& operator=(const Material&) = delete;
  const char* TypeName() const override { return kTypeName; }

  // The own material of the renderer `ownerId` whose material slot is `slot`: the slot's
  // material when it is already that renderer's instance, else a new instance of it that
  // is stored into the slot.  Null for an empty slot.
  static std::shared_ptr<Material> InstanceFor(std::shared_ptr<Material>& slot, int ownerId);

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  // Keeps the property values.  Throws std::invalid_argument for a null shader.
  void set_shader(std::shared_ptr<Shader> shader);
  int passCount() const { return shader_->passCount(); }
  int renderQueue = 2000;

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { floats_[id] = v; }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

  void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVector(int id, Vector4 v) { vectors_[id] = v; }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Vector4 GetVector(int id) const;
  void SetColor(std::string_view name, Color c) { SetVector(name, {c.r, c.g, c.b, c.a}); }
  Color GetColor(std::string_view name) const;

  void SetMatrix(std::string_view name, const Matrix4x4& m) { SetMatrix(Shader::PropertyToID(name), m); }
  void SetMatrix(int id, const Matrix4x4& m) { matrices_[id] = m; }
  Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
  Matrix4x4 GetMatrix(int id) const;

  // A null texture empties the slot (the slot still counts as set).
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
  void SetTexture(std::string_view name, std::shared_ptr<RenderTexture> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
  void SetTexture(std::string_view name, std::nullptr_t) { SetTexture(Shader::PropertyToID(name), nullptr); }
  void SetTexture(int id, std::shared_ptr<Texture2D> t);
  void SetTexture(int id, std::shared_ptr<RenderTexture> t);
  void SetTexture(int id, std::nullptr_t) { textures_[id] = nullptr; }
  // The texture in the slot (a Texture2D or a RenderTexture), or null.
  std::shared_ptr<Object> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  std::shared_ptr<Object> GetTexture(int id) const;
  // The texture in the slot when it is a T, else null.
  template <class T>
  std::shared_ptr<T> GetTexture(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(GetTexture(name));
  }

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void set_color(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Object> mainTexture() const { return GetTexture("_MainTex"); }

 private:
  std::shared_ptr<Shader> shader_;
  int ownerId_ = 0;  // renderer whose instance this is, 0 for a shared material
  std::map<int, float> floats_;
  std::map<int, Vector4> vectors_;
  std::map<int, Matrix4x4> matrices_;
  std::map<int, std::shared_ptr<Object>> textures_;
};

}  // namespace kvl::engine
