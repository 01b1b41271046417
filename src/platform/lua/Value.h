#pragma once
// A value the host hands to scripts as an argument ("object array" element).
#include <lua.hpp>

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/lua/LuaFunction.h"

namespace kvl::lua {

// Raw bytes; pushed as a Lua string, embedded zeros included.
struct Bytes {
  std::vector<uint8_t> data;
  friend bool operator==(const Bytes&, const Bytes&) = default;
};

// A native object; `push` makes its script form (the binding convention's
// script object).  A null `ptr` or `push` pushes nil.  `push` must not raise
// Lua errors.
struct ObjectValue {
  using PushFn = void (*)(lua_State*, const std::shared_ptr<void>&);
  std::shared_ptr<void> ptr;
  PushFn push = nullptr;
};

class Value {
 public:
  // Integers are exact int64 values here; scripts see them as Lua numbers.
  using Storage = std::variant<std::monostate, bool, double, int64_t, std::string, Bytes,
                               LuaFunction, ObjectValue>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(double d) : v_(d) {}
  Value(float f) : v_(static_cast<double>(f)) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T i) : v_(static_cast<int64_t>(i)) {}
  Value(const char* s) : v_(s ? Storage(std::string(s)) : Storage()) {}  // null: nil
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Bytes b) : v_(std::move(b)) {}
  Value(LuaFunction f) : v_(std::move(f)) {}
  Value(ObjectValue o) : v_(std::move(o)) {}

  bool IsNil() const { return std::holds_alternative<std::monostate>(v_); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  const T& Get() const {
    return std::get<T>(v_);
  }
  // A number for number and integer values, else `fallback`.
  double AsNumber(double fallback = 0) const;

  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

// Pushes the script form of `v` onto L (one value, always).
void Push(lua_State* L, const Value& v);

// The value at idx when it is nil, a boolean, a number, a string or a function; any other
// value (tables, userdata) reads as nil.
Value ReadPlain(lua_State* L, int idx);

}  // namespace kvl::lua
