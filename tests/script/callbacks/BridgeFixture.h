#pragma once
// A real Lua state with the callback bridge started and every constructor in
// its module, as the module tree places them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/callbacks/Rows.h"

namespace kvl::test {

template <int N>
using RowType = typename delegates::RowDef<N>::Type;

inline void InstallConstructors(lua::LuaState& state) {
  lua::Registrar r(state);
  r.BeginModule("");
  for (std::string_view module : DelegateFactory::ConstructorModules()) {
    int depth = 0;
    for (size_t at = 0; at <= module.size(); ++depth) {
      const size_t dot = std::min(module.find('.', at), module.size());
      r.BeginModule(module.substr(at, dot - at));
      at = dot + 1;
    }
    DelegateFactory::AddConstructors(r, module);
    while (depth-- > 0) r.EndModule();
  }
  r.EndModule();
}

inline void StartBridge(lua::LuaState& state) {
  DelegateFactory::Init(state);
  InstallConstructors(state);
}

class BridgeTest : public ::testing::Test {
 public:
  void SetUp() override {
    state_.OpenLibs();
    lua::OpenLayerTypes(state_);  // int64, uint64, the vector forms
    StartBridge(state_);
    L = state_.L();
  }

  void Run(const std::string& chunk) { state_.DoString(chunk); }

  // The callback object in global `name`, as a callback of row N.
  template <int N>
  RowType<N> Global(const char* name) {
    lua_getglobal(L, name);
    const RowType<N>* d = lua::ToObject<RowType<N>>(L, -1);
    RowType<N> out = d ? *d : RowType<N>{};
    const int row = DelegateFactory::RowOf(L, -1);
    lua_pop(L, 1);
    EXPECT_TRUE(d == nullptr || row == N) << name << " is a callback of row " << row;
    return out;
  }
  std::string Text(const char* global) {
    lua::Value v = state_.GetGlobal(global);
    if (v.Is<std::string>()) return v.Get<std::string>();
    if (v.Is<double>() || v.Is<int64_t>()) return std::to_string(static_cast<int64_t>(v.AsNumber()));
    if (v.Is<bool>()) return v.Get<bool>() ? "true" : "false";
    return "nil";
  }

  lua::LuaState state_;
  lua_State* L = nullptr;
};

}  // namespace kvl::test
