#include "platform/sdk/AccountSignIn.h"

#include <mutex>
#include <utility>

namespace kvl::sdk {

namespace {

struct PlugIn {
  std::mutex m;
  AccountSignInConfiguration configuration;
  std::string displayName = "Player One";
  bool signedIn = false;
  int nextToken = 1;
  std::vector<std::string> calls, tokens;
  OutcomeQueue<Outcome> script;
  HeldJobs held;
};

PlugIn& P() {
  static PlugIn* p = new PlugIn;  // never destroyed: workers may outlive statics
  return *p;
}

void Record(std::string call) {
  std::lock_guard lock(P().m);
  P().calls.push_back(std::move(call));
}

// The account as the current configuration presents it; marks the plug-in signed in.
SignedInAccount SignedIn() {
  std::lock_guard lock(P().m);
  SignedInAccount account{P().displayName, {}};
  if (P().configuration.RequestIdToken) {
    account.IdToken = "account-idtoken." + std::to_string(P().nextToken++) + ".s3cr3t";
    P().tokens.push_back(account.IdToken);
  }
  P().signedIn = true;
  return account;
}

}  // namespace

void AccountSignIn::Configure(AccountSignInConfiguration configuration) {
  std::lock_guard lock(P().m);
  P().configuration = std::move(configuration);
}

std::shared_ptr<AccountSignIn> AccountSignIn::DefaultInstance() {
  static const auto instance = std::make_shared<AccountSignIn>();
  return instance;
}

Task<SignedInAccount> AccountSignIn::SignIn() {
  Record("SignIn");
  const Outcome o = P().script.Next();
  TaskSource<SignedInAccount> src;
  P().held.Run(o.held, [src, o]() mutable {
    if (o.kind == Outcome::Kind::Succeed) {
      src.SetResult(SignedIn());
    } else {
      o.Apply(src, SignedInAccount{});
    }
  });
  return src.task();
}

void AccountSignIn::SignOut() {
  Record("SignOut");
  std::lock_guard lock(P().m);
  P().signedIn = false;
}

void FakeAccountSignIn::Reset() {
  P().script.Clear();
  P().held.Clear();
  std::lock_guard lock(P().m);
  P().configuration = {};
  P().displayName = "Player One";
  P().signedIn = false;
  P().nextToken = 1;
  P().calls.clear();
  P().tokens.clear();
}

void FakeAccountSignIn::set_account(std::string displayName) {
  std::lock_guard lock(P().m);
  P().displayName = std::move(displayName);
}

void FakeAccountSignIn::Script(Outcome outcome) { P().script.Push(std::move(outcome)); }
void FakeAccountSignIn::set_standing(Outcome outcome) { P().script.SetStanding(std::move(outcome)); }
bool FakeAccountSignIn::Release() { return P().held.ReleaseOldest(); }
std::size_t FakeAccountSignIn::held() { return P().held.size(); }

AccountSignInConfiguration FakeAccountSignIn::configuration() {
  std::lock_guard lock(P().m);
  return P().configuration;
}

bool FakeAccountSignIn::signedIn() {
  std::lock_guard lock(P().m);
  return P().signedIn;
}

std::vector<std::string> FakeAccountSignIn::calls() {
  std::lock_guard lock(P().m);
  return P().calls;
}

std::vector<std::string> FakeAccountSignIn::tokensIssued() {
  std::lock_guard lock(P().m);
  return P().tokens;
}

}  // namespace kvl::sdk
