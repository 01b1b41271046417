#pragma once
// Up to a fixed number of worker threads fed from one queue.  A worker is started when a
// task is queued and no worker is free, so a pool that is never used costs no threads.
// The process-wide pool serves the asynchronous archive operations; other owners
// construct their own.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace kvl::base {

class ThreadPool {
 public:
  using Task = std::function<void()>;
  // Called on the worker after the task: null on success, else what the task threw.
  using Done = std::function<void(std::exception_ptr)>;

  explicit ThreadPool(unsigned threads = DefaultThreadCount());
  ~ThreadPool();  // Shutdown()
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool, started on first use and joined at exit.
  static ThreadPool& Default();
  static unsigned DefaultThreadCount();

  // Queues `task`; `done`, when given, receives its outcome.  A task that throws
  // without a `done` is reported on stderr.  Throws std::runtime_error after Shutdown(),
  // except on one of the pool's own workers while it drains.
  void Post(Task task, Done done = {});

  // Queues `f` and returns a future for its result or exception.
  template <class F>
  auto Submit(F&& f) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
    using R = std::invoke_result_t<std::decay_t<F>>;
    auto job = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
    auto result = job->get_future();
    Post([job] { (*job)(); });
    return result;
  }

  // Stops taking tasks, runs the ones already queued (and the follow-ups they queue
  // from their worker), joins every worker.
  // Idempotent; must not be called from one of this pool's workers.
  void Shutdown();

  // The most worker threads the pool runs at once; 0 after Shutdown().
  unsigned size() const;
  // Worker threads started so far.
  unsigned started() const;

 private:
  struct Job {
    Task task;
    Done done;
  };
  void WorkLoop();
  bool IsWorker() const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  unsigned limit_ = 0;
  unsigned idle_ = 0;  // workers waiting for a task
  std::vector<std::thread> workers_;
};

}  // namespace kvl::base
