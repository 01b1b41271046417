#pragma once
// Script forms shared by the path-finding bindings: a path goes to scripts as a native
// int array (nil for none), and an array that a member changes in place must be given.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/bind/NativeArray.h"
#include "scene/PathArray.h"

namespace kvl {

inline lua::NativeArray<std::int32_t> ScriptPath(std::optional<PathArray> path) {
  if (!path) return {};
  return lua::NativeArray<std::int32_t>::Of(std::move(*path));
}

// A Lua table given here becomes a new array, so the change reaches only native arrays.
template <class T>
std::vector<T>& InPlaceArray(const lua::NativeArray<T>& a, const char* what) {
  if (!a) throw std::invalid_argument(std::string(what) + " is nil");
  return *a;
}

}  // namespace kvl
