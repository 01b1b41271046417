/*
 * Runs continuations on one worker thread and on the engine's main thread, and logs whatever a job
 * throws instead of letting it escape. The worker side counts a job from the moment it is posted
 * until it has run, and WaitIdle sleeps until that count is zero. The main-thread side queues jobs
 * under a lock, and a component that Attach creates drains the queue from its Update.
 */
#include "platform/sdk/Workers.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/ThreadPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kvl::sdk {

namespace {

thread_local bool onWorker = false;

struct Outstanding {
  std::mutex m;
  std::condition_variable idle;
  std::size_t count = 0;
};

Outstanding& Count() {
  static Outstanding c;
  return c;
}

// One thread: the SDK's jobs run one at a time, in the order they were posted.
base::ThreadPool& Pool() {
  static base::ThreadPool pool(1);
  return pool;
}

void RunLogged(const std::function<void()>& job) {
  try {
    job();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    engine::Debug::LogException("unknown failure in an SDK continuation");
  }
}

void Finished() {
  Outstanding& c = Count();
  std::lock_guard lock(c.m);
  if (--c.count == 0) c.idle.notify_all();
}

}  // namespace

void Workers::Post(Job job) {
  {
    // Counted before the pool gets the job: otherwise a fast job could lower a count it was never
    // added to, or WaitIdle could return with the job still queued.
    std::lock_guard lock(Count().m);
    ++Count().count;
  }
  Pool().Post([job = std::move(job)] {
    onWorker = true;
    // RunLogged catches what the job throws, so Finished is reached after a failed job too. A job
    // that posts another raises the count from 1 to 2 before its own decrement, so WaitIdle does
    // not wake between the two.
    RunLogged(job);
    Finished();
  });
}

void Workers::WaitIdle() {
  Outstanding& c = Count();
  std::unique_lock lock(c.m);
  // On the worker itself this would wait forever, since the calling job is still counted.
  c.idle.wait(lock, [&] { return c.count == 0; });
}

bool Workers::OnWorker() { return onWorker; }

// ---- main thread ----

namespace {

struct MainQueue {
  std::mutex m;
  std::deque<std::function<void()>> jobs;
  std::weak_ptr<engine::Object> pump;  // main thread only
};

MainQueue& Q() {
  static MainQueue q;
  return q;
}

class MainThreadPump : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "MainThreadPump"; }
  void Update() override { MainThreadQueue::RunPending(); }
};

}  // namespace

void MainThreadQueue::Attach() {
  if (attached()) return;
  auto go = engine::GameObject::Create("SdkMainThread");
  engine::Object::DontDestroyOnLoad(go);
  Q().pump = go->AddComponent<MainThreadPump>();
}

bool MainThreadQueue::attached() {
  auto pump = Q().pump.lock();
  return pump && !pump->IsBeingDestroyed();
}

void MainThreadQueue::Post(Job job) {
  std::lock_guard lock(Q().m);
  Q().jobs.push_back(std::move(job));
}

std::size_t MainThreadQueue::pending() {
  std::lock_guard lock(Q().m);
  return Q().jobs.size();
}

void MainThreadQueue::RunPending() {
  // Swapped out so that the jobs run unlocked and may Post; what they post waits for the next
  // call.
  std::deque<std::function<void()>> jobs;
  {
    std::lock_guard lock(Q().m);
    jobs.swap(Q().jobs);
  }
  for (auto& job : jobs) RunLogged(job);
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(Q().m);
  Q().jobs.clear();
}

}  // namespace kvl::sdk
