#pragma once
// Lua snippets run against a real state: globals from native objects, a chunk's value
// as text, and tables of expected values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/Object.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"

namespace kvl::test {

struct Case {
  const char* lua;       // a chunk that returns one value
  std::string expected;  // tostring of the value, "error: <text>", or "~<part of the error text>"
};

template <class T>
void SetGlobal(lua::LuaState& state, const char* name, const std::shared_ptr<T>& obj) {
  lua::PushObject(state.L(), obj);
  lua_setglobal(state.L(), name);
}

// Runs `chunk` as a function body; tostring of what it returns, or "error: " and the error.
inline std::string Run(lua::LuaState& state, const std::string& chunk) {
  state.DoString("local ok, v = pcall(function() " + chunk +
                 " end) __result = ok and tostring(v) or ('error: ' .. tostring(v))");
  return state.GetGlobal("__result").Get<std::string>();
}

inline void Check(lua::LuaState& state, const Case& c) {
  const std::string got = Run(state, c.lua);
  if (!c.expected.empty() && c.expected[0] == '~') {
    EXPECT_THAT(got, ::testing::HasSubstr(c.expected.substr(1))) << c.lua;
  } else {
    EXPECT_EQ(got, c.expected) << c.lua;
  }
}

// A class table with the text form, and equality for engine objects, for the engine
// types that members take and give (their own bindings live elsewhere).
template <class T>
void EngineClass(lua::Registrar& r, const char* name) {
  r.BeginClass<T>(name);
  if constexpr (std::is_base_of_v<engine::Object, T>) r.RegFunction("__eq", lua::EngineObjectEquals);
  r.RegFunction("__tostring", lua::ObjectToString);
  r.EndClass();
}

// A class table with only the text form.
template <class T>
void StubClass(lua::Registrar& r, const char* name) {
  r.BeginClass<T>(name);
  r.RegFunction("__tostring", lua::ObjectToString);
  r.EndClass();
}

// The helpers above as members of a fixture built on `Base`, on the state the fixture
// names. Deriving from the fixture lets Run hide the test's own Run().
template <class Base = ::testing::Test>
class ScriptCases : public Base {
 protected:
  virtual lua::LuaState& ScriptState() = 0;

  template <class T>
  void SetGlobal(const char* name, const std::shared_ptr<T>& obj) {
    test::SetGlobal(ScriptState(), name, obj);
  }
  std::string Run(const std::string& chunk) { return test::Run(ScriptState(), chunk); }
  void Check(const Case& c) { test::Check(ScriptState(), c); }
  void CheckAll(std::initializer_list<Case> cases) {
    for (const auto& c : cases) Check(c);
  }
};

}  // namespace kvl::test
