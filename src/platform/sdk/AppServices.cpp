#include "platform/sdk/AppServices.h"

#include <mutex>
#include <utility>

namespace kvl::sdk {

namespace {

struct Core {
  std::mutex m;
  ServicesState state = ServicesState::Uninitialized;
  std::vector<std::string> environments;
  OutcomeQueue<Outcome> script;
  HeldJobs held;
};

Core& C() {
  static Core* c = new Core;  // never destroyed: workers may outlive statics
  return *c;
}

void SetState(ServicesState s) {
  std::lock_guard lock(C().m);
  C().state = s;
}

}  // namespace

Task<Unit> AppServices::InitializeAsync(const InitializationOptions& options) {
  {
    std::lock_guard lock(C().m);
    C().environments.push_back(options.environmentName);
    if (C().state == ServicesState::Uninitialized) C().state = ServicesState::Initializing;
  }
  const Outcome o = C().script.Next();
  TaskSource<Unit> src;
  C().held.Run(o.held, [src, o]() mutable {
    SetState(o.kind == Outcome::Kind::Succeed ? ServicesState::Initialized : ServicesState::Uninitialized);
    o.Apply(src, Unit{});
  });
  return src.task();
}

ServicesState AppServices::State() {
  std::lock_guard lock(C().m);
  return C().state;
}

void FakeAppServices::Reset() {
  C().script.Clear();
  C().held.Clear();
  std::lock_guard lock(C().m);
  C().state = ServicesState::Uninitialized;
  C().environments.clear();
}

void FakeAppServices::Script(Outcome outcome) { C().script.Push(std::move(outcome)); }
void FakeAppServices::set_standing(Outcome outcome) { C().script.SetStanding(std::move(outcome)); }
bool FakeAppServices::Release() { return C().held.ReleaseOldest(); }
std::size_t FakeAppServices::held() { return C().held.size(); }

std::vector<std::string> FakeAppServices::environments() {
  std::lock_guard lock(C().m);
  return C().environments;
}

}  // namespace kvl::sdk
