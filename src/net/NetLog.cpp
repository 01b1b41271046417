/*
 * Sends each log line through one process-wide sink pointer, which starts at the engine log and
 * can be swapped at run time.
 */
#include "net/NetLog.h"

#include <atomic>

#include "platform/engine/Debug.h"

namespace kvl {

namespace {

// The default sink: the engine log.
void EngineLogSink(NetLogLevel level, std::string_view text) {
  switch (level) {
    case NetLogLevel::Error: engine::Debug::LogError(text); break;
    case NetLogLevel::Warning: engine::Debug::LogWarning(text); break;
    default: engine::Debug::Log(text); break;
  }
}

// Atomic, so a sink can be swapped while other threads are logging.
std::atomic<NetLogSink> g_sink{&EngineLogSink};

}  // namespace

NetLogSink SetNetLogSink(NetLogSink sink) {
  NetLogSink old = g_sink.exchange(sink ? sink : &EngineLogSink);
  // The default is reported as nullptr, so passing the result back to SetNetLogSink restores the
  // earlier state.
  return old == &EngineLogSink ? nullptr : old;
}

void NetLog(NetLogLevel level, std::string_view text) { g_sink.load()(level, text); }

}  // namespace kvl
