#pragma once
// Type objects: the script form of a bound class as a value (typeof(Class)).
// One object per class for the process, so one script object per class per
// state.  Parameters of type std::shared_ptr<TypeObject> take nil or a type
// object; any other script object: "Type expected, got <class>".
#include <memory>
#include <string>

#include "platform/lua/bind/ClassInfo.h"

namespace kvl::lua {

class Registrar;

class TypeObject {
 public:
  static constexpr const char* kScriptName = "Type";

  explicit TypeObject(const ClassInfo& info) : info_(&info) {}
  static std::shared_ptr<TypeObject> Of(const ClassInfo& info);
  template <class T>
  static std::shared_ptr<TypeObject> Of() {
    return Of(Class<T>());
  }

  const ClassInfo& info() const { return *info_; }
  std::string Name() const { return std::string(info_->name()); }
  std::string FullName() const { return info_->PrintableName(); }
  std::string ToString() const { return FullName(); }

 private:
  const ClassInfo* info_;
};

// The Type class and the function typeof(classTable) in the open module.
void RegisterTypeObjects(Registrar& r);

}  // namespace kvl::lua
