#pragma once
// The sign-in plug-in for Google accounts: configured with the app's OAuth web client
// id, it signs the player in to an account and yields the account's display name and,
// when asked for, its id token.  The sign-in finishes on an SDK worker thread as
// FakeAccountSignIn scripts it (success with the scripted account by default).
// Thread-safe.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/Scripted.h"
#include "platform/sdk/Task.h"

namespace kvl::sdk {

struct AccountSignInConfiguration {
  std::string WebClientId;
  bool RequestIdToken = false;
};

struct SignedInAccount {
  std::string DisplayName;
  std::string IdToken;  // empty unless the configuration requested it
};

class AccountSignIn {
 public:
  // Applies to the next sign-ins.
  static void Configure(AccountSignInConfiguration configuration);
  static std::shared_ptr<AccountSignIn> DefaultInstance();

  Task<SignedInAccount> SignIn();
  void SignOut();
};

class FakeAccountSignIn {
 public:
  // Default account "Player One" with a fresh id token; nothing configured, nobody
  // signed in, no records.
  static void Reset();
  static void set_account(std::string displayName);
  static void Script(Outcome outcome);
  // The outcome of every sign-in that nothing scripted: success unless set.
  static void set_standing(Outcome outcome);
  static bool Release();  // the oldest held sign-in; false when none
  static std::size_t held();

  static AccountSignInConfiguration configuration();
  static bool signedIn();
  // "SignIn" and "SignOut", in order.
  static std::vector<std::string> calls();
  static std::vector<std::string> tokensIssued();
};

}  // namespace kvl::sdk
