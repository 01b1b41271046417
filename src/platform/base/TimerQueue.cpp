#include "platform/base/TimerQueue.h"

#include <iostream>

namespace kvl::base {

TimerQueue::TimerQueue() : thread_([this] { Run(); }) {}

TimerQueue::~TimerQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.clear();
    deadlines_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

TimerQueue& TimerQueue::Default() {
  static TimerQueue queue;
  return queue;
}

TimerQueue::Id TimerQueue::Schedule(std::chrono::milliseconds delay, Callback callback) {
  return ScheduleAt(Clock::now() + delay, std::move(callback));
}

TimerQueue::Id TimerQueue::ScheduleAt(Clock::time_point deadline, Callback callback) {
  std::lock_guard lock(mutex_);
  const Id id = nextId_++;
  pending_.emplace(Key{deadline, id}, std::move(callback));
  deadlines_.emplace(id, deadline);
  wake_.notify_all();
  return id;
}

bool TimerQueue::Cancel(Id id) {
  std::unique_lock lock(mutex_);
  if (auto it = deadlines_.find(id); it != deadlines_.end()) {
    pending_.erase(Key{it->second, id});
    deadlines_.erase(it);
    return true;
  }
  // Waiting on the timer thread itself would never end.
  if (std::this_thread::get_id() != thread_.get_id())
    callbackDone_.wait(lock, [&] { return running_ != id; });
  return false;
}

void TimerQueue::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (pending_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto first = pending_.begin();
    // A copy: the entry may be cancelled (and freed) while this thread waits.
    const Clock::time_point due = first->first.first;
    if (Clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;  // woken early, by a new timer, a cancel or stop: look again
    }
    running_ = first->first.second;
    Callback callback = std::move(first->second);
    deadlines_.erase(running_);
    pending_.erase(first);
    lock.unlock();
    try {
      callback();
    } catch (const std::exception& e) {
      std::cerr << "timer callback failed: " << e.what() << '\n';
    } catch (...) {
      std::cerr << "timer callback failed\n";
    }
    callback = nullptr;  // release captures before Cancel() returns
    lock.lock();
    running_ = 0;
    callbackDone_.notify_all();
  }
}

// The slot's lock is never held while the queue waits for a running callback, so that
// callback may itself start or cancel this timer.
void OneShotTimer::Start(std::chrono::milliseconds delay, TimerQueue::Callback callback) {
  Cancel();
  TimerQueue::Id displaced = queue_.Schedule(delay, std::move(callback));
  {
    std::lock_guard lock(mutex_);
    std::swap(id_, displaced);
  }
  if (displaced) queue_.Cancel(displaced);  // a concurrent Start won the slot first
}

bool OneShotTimer::Cancel() {
  TimerQueue::Id id;
  {
    std::lock_guard lock(mutex_);
    id = std::exchange(id_, 0);
  }
  return id && queue_.Cancel(id);
}

}  // namespace kvl::base
