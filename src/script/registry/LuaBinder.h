#pragma once
// The script module tree: every class table, enumeration and static library that
// scripts can name, built in a fixed order at every Lua state start.
#include <string>
#include <vector>

namespace kvl {

namespace lua {
class LuaState;
}

class LuaBinder {
 public:
  // Builds the whole tree in `state` (run by the state start, before the
  // callback registry and any chunk), then the binding layer's own int64,
  // uint64, Type and typeof into the global table.  Logs "Register lua type cost
  // time: {0}" once, {0} the elapsed seconds.  The collector rests meanwhile
  // (nothing made is garbage) and runs again afterwards if it ran before.
  static void Bind(lua::LuaState& state);

  enum class Kind { Class, Enum, StaticLib, Constructor };
  // One place of the tree, in Bind's order.  path: the module path ("" for the
  // global table, "engine.UI.Button" for the table of a class used as module).
  // A constructor place names its callback registry row; the callback bridge
  // gives the entry's name and function (DelegateFactory::ConstructorOf).
  struct Registration {
    std::string path;
    std::string name;
    Kind kind;
    int row = 0;
  };
  static const std::vector<Registration>& Tree();
};

}  // namespace kvl
