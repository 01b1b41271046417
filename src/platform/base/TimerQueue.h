#pragma once
// One-shot timers served by one timer thread per queue.  Callbacks run on that
// thread, one at a time, in deadline order.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace kvl::base {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using Callback = std::function<void()>;
  using Id = std::uint64_t;  // never 0

  TimerQueue();
  // Drops the timers still pending, waits for a running callback, joins the thread.
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // The process-wide queue, started on first use.
  static TimerQueue& Default();

  // Runs `callback` once on the timer thread, no sooner than `delay` from now.
  Id Schedule(std::chrono::milliseconds delay, Callback callback);
  // The same at a fixed time; timers due at the same time run in scheduling order.
  Id ScheduleAt(Clock::time_point deadline, Callback callback);

  // True when the timer was still pending and now never runs.  False when it has run,
  // was cancelled before or is unknown; if it is running on another thread, returns only
  // once the callback has returned, so its captures may be released afterwards.
  bool Cancel(Id id);

 private:
  using Key = std::pair<Clock::time_point, Id>;  // deadline order, then scheduling order
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;          // new earliest deadline or stop
  std::condition_variable callbackDone_;  // the running callback returned
  std::map<Key, Callback> pending_;
  std::unordered_map<Id, Clock::time_point> deadlines_;
  Id nextId_ = 1;
  Id running_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// One timer slot: starting again replaces a pending run; destruction cancels.
class OneShotTimer {
 public:
  explicit OneShotTimer(TimerQueue& queue = TimerQueue::Default()) : queue_(queue) {}
  ~OneShotTimer() { Cancel(); }
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  void Start(std::chrono::milliseconds delay, TimerQueue::Callback callback);
  // True when a pending run was stopped.
  bool Cancel();

 private:
  TimerQueue& queue_;
  std::mutex mutex_;
  TimerQueue::Id id_ = 0;
};

}  // namespace kvl::base
