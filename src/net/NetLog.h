#pragma once
// Where the game-connection classes send their log lines.  The net library sits
// below the engine, so the host installs a sink that forwards to the engine log;
// by default lines go to the engine log.
#include <string_view>

namespace kvl {

enum class NetLogLevel { Log, Warning, Error };

using NetLogSink = void (*)(NetLogLevel level, std::string_view text);

// Installs `sink` (nullptr restores the engine-log default) and returns the previous one.
NetLogSink SetNetLogSink(NetLogSink sink);
void NetLog(NetLogLevel level, std::string_view text);

}  // namespace kvl
