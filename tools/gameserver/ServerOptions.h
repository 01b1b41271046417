#pragma once
// Command line of kvl-gameserver.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::tools {

enum class Mode { Echo, Split, Coalesce, Body30720, Body30721, ShortLen, Many, CloseAfter, Reset, NoAccept, Demo };

struct ServerOptions {
  int port = 0;  // 0: a free port, printed on the first line
  Mode mode = Mode::Echo;
  int count = 0;             // the mode's number (frames to send, echoes before closing, ...)
  std::uint16_t key = 0;     // FrameMask key of both directions
  int index = 0;             // first mask counter of both directions
  int clients = 1;           // sessions to serve before exiting; 0: no limit
  int maxSeconds = 60;       // the server stops by itself after this
};

// Throws std::invalid_argument with a message fit for the user.
ServerOptions ParseOptions(const std::vector<std::string_view>& args);
std::string_view ModeName(Mode mode);
const char* Usage();

}  // namespace kvl::tools
