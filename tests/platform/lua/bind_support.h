#pragma once
// Shared fixture of the binding tests: a state with the layer's own types, plus
// helpers that run Lua and report values or error texts as strings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"
#include "support/ScriptCases.h"

namespace kvl::lua::test {

struct Case {
  const char* expr;
  const char* expected;
};

class BindTest : public ::testing::Test {
 protected:
  BindTest() : state(NewState()) { OpenLayerTypes(*state); }

  // Registers into the global table, as the module tree does.
  template <class F>
  void Global(F&& registerFn) {
    Registrar r(*state);
    r.BeginModule("");
    registerFn(r);
    r.EndModule();
  }

  void Run(const std::string& chunk) { state->DoString(chunk); }

  // tostring() of a Lua expression's value, or "error: " and the error text.
  std::string Eval(const std::string& expr) { return EvalIn(*state, expr); }

  static std::string EvalIn(LuaState& s, const std::string& expr) { return kvl::test::Run(s, "return " + expr); }

  // Expects `expected` exactly, or for "error: ..." an error containing that text.
  void Expect(const std::string& expr, const std::string& expected) {
    const std::string got = Eval(expr);
    if (expected.rfind("error: ", 0) == 0) {
      EXPECT_THAT(got, ::testing::StartsWith("error: ")) << expr;
      EXPECT_THAT(got, ::testing::HasSubstr(expected.substr(7))) << expr;
    } else {
      EXPECT_EQ(got, expected) << expr;
    }
  }
  void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) Expect(c.expr, c.expected);
  }

  template <class T>
  void SetGlobal(const char* name, const std::shared_ptr<T>& obj) {
    kvl::test::SetGlobal(*state, name, obj);
  }

  std::unique_ptr<LuaState> state;
};

}  // namespace kvl::lua::test
