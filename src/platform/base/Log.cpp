#include "platform/base/Log.h"

#include <atomic>
#include <cstdio>

namespace kvl::base {

namespace {

void StderrSink(LogLevel level, std::string_view text) {
  const char* name = level == LogLevel::Error ? "Error" : level == LogLevel::Warning ? "Warning" : "Log";
  std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(text.size()), text.data());
}

// Constant-initialised, so a sink installed while statics are made is kept.
constinit std::atomic<LogSink> g_sink{&StderrSink};

}  // namespace

LogSink SetLogSink(LogSink sink) {
  const LogSink old = g_sink.exchange(sink ? sink : &StderrSink);
  return old == &StderrSink ? nullptr : old;
}

void WriteLog(LogLevel level, std::string_view text) { g_sink.load()(level, text); }

}  // namespace kvl::base
