#pragma once
// The variable form of the batching bindings that the member shapes lack: array
// fields seen as native arrays over the fields themselves.
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/lua_engine/Bind.h"

namespace kvl::batching_forms {

template <class Cls, auto M>
using FieldOf = std::remove_cvref_t<decltype(std::declval<Cls&>().*M)>;

// A vector field as a native array over the field itself, kept alive by the
// object: element writes reach the component and every read gives the same script
// value.  Writing the variable (the plain Setter) copies the given elements in.
template <class Cls, auto M>
lua::NativeArray<typename FieldOf<Cls, M>::value_type> ViewOf(std::shared_ptr<Cls> self) {
  return {std::shared_ptr<FieldOf<Cls, M>>(self, &(self.get()->*M))};
}
template <class Cls, auto M>
inline constexpr lua::Entry ArrayView = lua::Getter<Cls, &ViewOf<Cls, M>>;

}  // namespace kvl::batching_forms
