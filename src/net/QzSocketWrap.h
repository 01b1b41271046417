#pragma once
// Script binding of QzSocket (global class table, New()) and of its TCP socket
// object (class TcpSocket, reached through mSocket: Close, Connected,
// Available, AddressFamily).
namespace kvl {

namespace lua {
class LuaState;
}

class QzSocketWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
