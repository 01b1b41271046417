#pragma once
// The progress record of an asynchronous archive operation.  The worker is its only
// writer while the operation runs; every other thread only reads it.  Each field is
// read whole, and the final state (isDone or error) is published after the progress
// of the last chunk, once every file of the operation is closed.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/base/Callback.h"

namespace kvl {

// A text that one thread writes while others read it.
class SharedText {
 public:
  std::string load() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void store(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return text_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

class AsyncArgs {
 public:
  // Free fields for scripts: any value, and callbacks of the base library's actions.
  using Object = std::any;
  using CompleteAction = base::Action<const base::Text&>;
  using LoadAction = base::Action<>;

  AsyncArgs() = default;
  AsyncArgs(const AsyncArgs&) = delete;
  AsyncArgs& operator=(const AsyncArgs&) = delete;

  std::atomic<std::int64_t> cur{0};
  std::atomic<std::int64_t> total{0};
  std::atomic<double> progress{0.0};
  std::atomic<bool> isDone{false};
  Object arg;
  CompleteAction complete;
  LoadAction loadAction;
  SharedText error;

  // Worker side.
  void ReportProgress(std::int64_t done, std::int64_t all);
  void ReportDone();
  void ReportError(std::string text);
};

// done / all rounded to four decimals, halves to the even neighbour; 0 when `all` is
// not positive, at most 1 when more than `all` was done.
double RoundedFraction(std::int64_t done, std::int64_t all);

}  // namespace kvl
