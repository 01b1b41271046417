#include "platform/base/ThreadId.h"

#include <atomic>

namespace kvl::base {

std::uint32_t CurrentThreadId() {
  static std::atomic<std::uint32_t> next{1};
  thread_local const std::uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
  return id;
}

}  // namespace kvl::base
