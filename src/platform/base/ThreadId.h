#pragma once
#include <cstdint>

namespace kvl::base {

// A nonzero id of the calling thread, fixed for the thread's life and never given to
// another thread of the process.
std::uint32_t CurrentThreadId();

}  // namespace kvl::base
