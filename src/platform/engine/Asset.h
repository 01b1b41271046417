#pragma once
// Assets kept in bundles, and the type filter of asset loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Object.h"

namespace kvl::engine {

// Which assets a load takes: those for which isInstance holds.  The engine's view of a
// script type object; Of<T>() takes T and every class derived from it.
struct AssetType {
  std::string name;
  std::function<bool(const Object&)> isInstance;
  const std::type_info* cppType = nullptr;  // the class it stands for, when known

  template <class T>
  static AssetType Of() {
    return {NameOf<T>(),
            [](const Object& o) {
              if constexpr (std::is_base_of_v<T, Object>) return true;
              else return dynamic_cast<const T*>(&o) != nullptr;
            },
            &typeid(T)};
  }
  bool Matches(const Object& o) const { return !isInstance || isInstance(o); }

 private:
  template <class T>
  static std::string NameOf() {
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else if constexpr (std::is_same_v<T, Object>) return "Object";
    else return typeid(T).name();
  }
};

// Text or binary content kept as stored.
class TextAsset : public Object {
 public:
  static constexpr const char* kTypeName = "TextAsset";
  TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}
  const char* TypeName() const override { return kTypeName; }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The bytes as UTF-8 text.
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace kvl::engine
