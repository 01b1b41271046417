#include "platform/base/ThreadPool.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace kvl::base {

namespace {
thread_local const ThreadPool* tPool = nullptr;  // the pool whose worker this thread is

// A failure nobody asked to see must still not vanish or kill the worker.
void ReportUncaught(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::cerr << "thread pool task failed: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "thread pool task failed\n";
  }
}
}  // namespace

ThreadPool::ThreadPool(unsigned threads) : limit_(std::max(1u, threads)) { workers_.reserve(limit_); }

ThreadPool::~ThreadPool() { Shutdown(); }

ThreadPool& ThreadPool::Default() {
  static ThreadPool pool;
  return pool;
}

unsigned ThreadPool::DefaultThreadCount() {
  return std::max(4u, std::thread::hardware_concurrency());
}

void ThreadPool::Post(Task task, Done done) {
  {
    std::lock_guard lock(mutex_);
    // While shutting down, a running task may still queue its own follow-ups.
    if (stopping_ && !IsWorker()) throw std::runtime_error("thread pool is shut down");
    queue_.push_back({std::move(task), std::move(done)});
    if (queue_.size() > idle_ && workers_.size() < limit_) workers_.emplace_back([this] { WorkLoop(); });
  }
  wake_.notify_one();
}

void ThreadPool::Shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    if (IsWorker()) throw std::logic_error("a thread pool cannot shut down from its own worker");
    stopping_ = true;
    limit_ = 0;
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (auto& w : workers) w.join();
}

unsigned ThreadPool::size() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

unsigned ThreadPool::started() const {
  std::lock_guard lock(mutex_);
  return static_cast<unsigned>(workers_.size());
}

bool ThreadPool::IsWorker() const { return tPool == this; }

void ThreadPool::WorkLoop() {
  tPool = this;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (queue_.empty()) return;  // stopping and drained
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    std::exception_ptr failure;
    try {
      job.task();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!job.done) {
      if (failure) ReportUncaught(failure);
      continue;
    }
    try {
      job.done(failure);
    } catch (...) {
      ReportUncaught(std::current_exception());
    }
  }
}

}  // namespace kvl::base
