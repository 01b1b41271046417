#pragma once
// How tests script the outcomes of the SDK stand-ins' asynchronous operations.
//
// Each operation of a stand-in takes the next Outcome from its OutcomeQueue (success
// when the queue is empty) and finishes on an SDK worker thread.  A held outcome parks
// the operation instead: it stays pending until the test releases it, which gives slow
// continuations without any waiting on time.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Task.h"
#include "platform/sdk/Workers.h"

namespace kvl::sdk {

struct Outcome {
  enum class Kind { Succeed, Fail, Cancel };
  Kind kind = Kind::Succeed;
  TaskFailure failure;
  bool held = false;

  static Outcome Succeed() { return {}; }
  static Outcome Cancel() { return {Kind::Cancel, {}, false}; }
  static Outcome Fail(TaskFailure failure) { return {Kind::Fail, std::move(failure), false}; }
  // A failure with one individual error carrying `code`.
  static Outcome FailWithCode(int code, std::string description) {
    return Fail({"Operation failed: " + description, {{description, code}}});
  }
  // A failure with one individual error without a code.
  static Outcome FailWithoutCode(std::string description) {
    return Fail({"Operation failed: " + description, {{description, std::nullopt}}});
  }
  Outcome Held() const {
    Outcome o = *this;
    o.held = true;
    return o;
  }

  // Finishes `src` as this outcome says, with `value` on success.
  template <class T>
  void Apply(TaskSource<T>& src, T value) const {
    switch (kind) {
      case Kind::Succeed: src.SetResult(std::move(value)); break;
      case Kind::Cancel: src.SetCanceled(); break;
      case Kind::Fail: src.SetException(failure); break;
    }
  }
};

// A thread-safe first-in first-out list of scripted outcomes; empty gives the standing
// outcome, `O{}` unless set.
template <class O>
class OutcomeQueue {
 public:
  void Push(O o) {
    std::lock_guard lock(m_);
    q_.push_back(std::move(o));
  }
  void SetStanding(O o) {
    std::lock_guard lock(m_);
    standing_ = std::move(o);
  }
  O Next() {
    std::lock_guard lock(m_);
    if (q_.empty()) return standing_;
    O o = std::move(q_.front());
    q_.pop_front();
    return o;
  }
  // Forgets the scripted outcomes and the standing one.
  void Clear() {
    std::lock_guard lock(m_);
    q_.clear();
    standing_ = O{};
  }

 private:
  std::mutex m_;
  std::deque<O> q_;
  O standing_{};
};

// Operations parked by a held outcome, oldest first.
class HeldJobs {
 public:
  // Runs `job` on a worker now, or parks it when `held`.
  void Run(bool held, std::function<void()> job) {
    if (!held) return Workers::Post(std::move(job));
    std::lock_guard lock(m_);
    jobs_.push_back(std::move(job));
  }
  // Lets the oldest parked operation finish (on a worker); false when none is parked.
  bool ReleaseOldest() {
    std::function<void()> job;
    {
      std::lock_guard lock(m_);
      if (jobs_.empty()) return false;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Workers::Post(std::move(job));
    return true;
  }
  std::size_t size() const {
    std::lock_guard lock(m_);
    return jobs_.size();
  }
  void Clear() {
    std::lock_guard lock(m_);
    jobs_.clear();
  }

 private:
  mutable std::mutex m_;
  std::deque<std::function<void()>> jobs_;
};

}  // namespace kvl::sdk
