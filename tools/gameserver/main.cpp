// kvl-gameserver: a loopback game server speaking masked frames, for tests
// and the sample content.  Prints "listening <port>" as its first line.
#include <cstdio>
#include <string_view>
#include <vector>

#include "GameServer.h"
#include "ServerOptions.h"
#include "net/FrameMask.h"

int main(int argc, char** argv) {
  using namespace kvl::tools;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (auto a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(Usage(), stdout);
      return 0;
    }
  ServerOptions options;
  try {
    options = ParseOptions(args);
    kvl::FrameMask::LoadTable();  // a bad table setting fails here, not per client
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvl-gameserver: %s\n%s", e.what(), Usage());
    return 2;
  }
  try {
    asio::io_context io;
    GameServer server(io, options);
    server.Listen();
    server.Start();
    std::printf("listening %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    io.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvl-gameserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
