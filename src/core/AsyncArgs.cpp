#include "core/AsyncArgs.h"

#include <algorithm>
#include <cmath>

namespace kvl {

double RoundedFraction(std::int64_t done, std::int64_t all) {
  if (all <= 0 || done <= 0) return 0.0;
  const double scaled = std::min(1.0, static_cast<double>(done) / static_cast<double>(all)) * 10000.0;
  // Decided by hand rather than by the thread's floating-point rounding mode.
  double whole = std::floor(scaled);
  const double rest = scaled - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole / 10000.0;
}

void AsyncArgs::ReportProgress(std::int64_t done, std::int64_t all) {
  cur.store(done, std::memory_order_release);
  total.store(all, std::memory_order_release);
  progress.store(RoundedFraction(done, all), std::memory_order_release);
  isDone.store(false, std::memory_order_release);
}

void AsyncArgs::ReportDone() { isDone.store(true, std::memory_order_release); }

// The text's lock publishes it after the progress fields stored before it.
void AsyncArgs::ReportError(std::string text) { error.store(std::move(text)); }

}  // namespace kvl
