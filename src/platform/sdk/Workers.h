#pragma once
// The threads on which the SDK stand-ins finish their operations and run continuations.
//
// Workers: the SDK worker thread, which runs the jobs one at a time in the order they
// were posted, so a job sees every job posted before it finished.  WaitIdle() blocks
// until every job posted so far, and every job those jobs posted, has run; tests use it
// to let the SDK side settle before they run the next frame.
//
// MainThreadQueue: jobs for the engine's main thread, run by a pump component in its
// Update, all that are waiting, oldest first.  Attach() (main thread) makes the pump's
// object, which survives scene loads, when no live pump exists; a new Player needs a new
// Attach().  A job that throws is logged as an Exception line and the others still run.
#include <cstddef>
#include <functional>

namespace kvl::sdk {

class Workers {
 public:
  using Job = std::function<void()>;
  // Any thread.  A job that throws is logged as an Exception line.
  static void Post(Job job);
  // Not from a worker.  Returns at once when nothing is queued or running.
  static void WaitIdle();
  // Whether the calling thread is an SDK worker.
  static bool OnWorker();
};

class MainThreadQueue {
 public:
  using Job = std::function<void()>;
  static void Attach();
  static bool attached();
  static void Post(Job job);  // any thread
  static std::size_t pending();
  // Runs the waiting jobs now (main thread); the pump calls it every frame.
  static void RunPending();
  // Drops waiting jobs (tests).
  static void Clear();
};

}  // namespace kvl::sdk
