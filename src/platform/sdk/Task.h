#pragma once
// Asynchronous results of the SDK stand-ins.
//
// A Task is a shared handle on one operation: pending until its TaskSource finishes it
// with a result, a cancellation or a failure.  Continuations added with ContinueWith run
// on an SDK worker thread (Workers), those added with ContinueWithOnMainThread on the
// engine's main thread (MainThreadQueue); both run once the task has finished, also when
// it had finished before they were added.  Thread-safe.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Workers.h"

namespace kvl::sdk {

enum class TaskStatus { Pending, Succeeded, Canceled, Faulted };

// One individual error of a failure; `code` is the service's error code when it has one.
struct TaskError {
  std::string description;
  std::optional<int> code;
};

// A failed task's exception, flattened: the whole description and its individual errors.
struct TaskFailure {
  std::string description;
  std::vector<TaskError> errors;
};

// The result of an operation that yields nothing.
struct Unit {};

template <class T>
class TaskSource;

template <class T>
class Task {
 public:
  using Continuation = std::function<void(const Task&)>;

  TaskStatus Status() const {
    std::lock_guard lock(s_->m);
    return s_->status;
  }
  // Finished in any way (succeeded, canceled or faulted).
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }

  // std::logic_error unless the task succeeded.
  T Result() const {
    std::lock_guard lock(s_->m);
    if (s_->status != TaskStatus::Succeeded) throw std::logic_error("the task has no result");
    return *s_->result;
  }
  // The failure of a faulted task; empty otherwise.
  TaskFailure Exception() const {
    std::lock_guard lock(s_->m);
    return s_->failure;
  }

  void ContinueWith(Continuation fn) const { Then([fn = std::move(fn)](const Task& t) { Workers::Post([fn, t] { fn(t); }); }); }
  void ContinueWithOnMainThread(Continuation fn) const {
    Then([fn = std::move(fn)](const Task& t) { MainThreadQueue::Post([fn, t] { fn(t); }); });
  }

 private:
  friend class TaskSource<T>;
  struct State {
    std::mutex m;
    TaskStatus status = TaskStatus::Pending;
    std::optional<T> result;
    TaskFailure failure;
    std::vector<Continuation> then;
  };
  explicit Task(std::shared_ptr<State> s) : s_(std::move(s)) {}

  // Calls `fn` once the task has finished (at once, on this thread, when it has).
  void Then(Continuation fn) const {
    {
      std::lock_guard lock(s_->m);
      if (s_->status == TaskStatus::Pending) {
        s_->then.push_back(std::move(fn));
        return;
      }
    }
    fn(*this);
  }

  std::shared_ptr<State> s_;
};

// The producing side of a Task.  Only the first finish counts; later ones return false.
template <class T>
class TaskSource {
 public:
  TaskSource() : s_(std::make_shared<typename Task<T>::State>()) {}

  Task<T> task() const { return Task<T>(s_); }

  bool SetResult(T value) {
    return Finish(TaskStatus::Succeeded, [&](auto& s) { s.result = std::move(value); });
  }
  bool SetCanceled() {
    return Finish(TaskStatus::Canceled, [](auto&) {});
  }
  bool SetException(TaskFailure failure) {
    return Finish(TaskStatus::Faulted, [&](auto& s) { s.failure = std::move(failure); });
  }

 private:
  template <class F>
  bool Finish(TaskStatus status, F&& fill) {
    std::vector<typename Task<T>::Continuation> then;
    {
      std::lock_guard lock(s_->m);
      if (s_->status != TaskStatus::Pending) return false;
      fill(*s_);
      s_->status = status;
      then.swap(s_->then);
    }
    const Task<T> done(s_);
    for (auto& fn : then) fn(done);
    return true;
  }

  std::shared_ptr<typename Task<T>::State> s_;
};

// A task that has finished already.
template <class T>
Task<T> FinishedTask(T value) {
  TaskSource<T> src;
  src.SetResult(std::move(value));
  return src.task();
}

}  // namespace kvl::sdk
