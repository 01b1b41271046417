#pragma once
// The log of the layers below the engine (sockets, the binding layer).  Lines go to
// the installed sink: the engine installs its log when it is linked in; until then,
// and in programs without it, they go to stderr as "[Level] text".  Thread-safe.
#include <string_view>

namespace kvl::base {

enum class LogLevel { Log, Warning, Error };

using LogSink = void (*)(LogLevel level, std::string_view text);

// Installs `sink` (nullptr restores stderr) and returns the previous one (nullptr for stderr).
LogSink SetLogSink(LogSink sink);
void WriteLog(LogLevel level, std::string_view text);

}  // namespace kvl::base
