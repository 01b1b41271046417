#pragma once
// The app-services core: started once with an environment name before the store may
// start.  The start finishes on an SDK worker thread as FakeAppServices scripts it
// (success by default).  Thread-safe.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/sdk/Scripted.h"
#include "platform/sdk/Task.h"

namespace kvl::sdk {

struct InitializationOptions {
  std::string environmentName;
  InitializationOptions& SetEnvironmentName(std::string name) {
    environmentName = std::move(name);
    return *this;
  }
};

enum class ServicesState { Uninitialized, Initializing, Initialized };

class AppServices {
 public:
  static Task<Unit> InitializeAsync(const InitializationOptions& options);
  static ServicesState State();
};

class FakeAppServices {
 public:
  static void Reset();
  static void Script(Outcome outcome);
  // The outcome of every start that nothing scripted: success unless set.
  static void set_standing(Outcome outcome);
  static bool Release();  // the oldest held start; false when none
  static std::size_t held();
  // The environment names of the starts asked for, in order.
  static std::vector<std::string> environments();
};

}  // namespace kvl::sdk
