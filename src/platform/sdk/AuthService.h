#pragma once
// The authentication service as the host sees it: one default instance with a current
// user, anonymous and credential sign-in, account linking, id tokens, sign-out, two
// notifications and a dependency check.
//
// There is no network behind it: every asynchronous operation finishes on an SDK worker
// thread (Workers.h) as FakeAuth scripts it, succeeding by default.  The service keeps
// its sign-in across runs (Kept.h: the user id and whether it is anonymous, never a
// token), and a new default instance starts signed in as that user; RestoreUser()
// before the first DefaultInstance() does the same from a test.
//
// Notifications: the state handlers hear of every change of the current user, the token
// handlers of every new id token (sign-in, linking, sign-out).  They run on the thread
// that made the change: an SDK worker for the asynchronous operations, the caller for
// SignOut().  A handler added while a user is signed in is called once at once, on the
// adding thread, so a kept sign-in is announced.  Handlers run before the operation's
// own task finishes.  Thread-safe.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/Scripted.h"
#include "platform/sdk/Task.h"

namespace kvl::sdk {

// Error codes carried by the service's failures.
struct AuthError {
  static constexpr int None = 0;
  static constexpr int Failure = 1;
  static constexpr int InvalidCredential = 2;
  static constexpr int NetworkRequestFailed = 3;
  static constexpr int UserDisabled = 4;
  static constexpr int CredentialAlreadyInUse = 5;
  static constexpr int ProviderAlreadyLinked = 15;
};
// The code's name ("ProviderAlreadyLinked"); the decimal number for an unknown code.
std::string AuthErrorName(int code);

enum class DependencyStatus { Available, Missing, UpdateRequired, Disabled, Other };
const char* DependencyStatusName(DependencyStatus status);

// Proof of an account at an identity provider.
struct Credential {
  std::string provider;
  std::string idToken;
  std::string accessToken;

  // A credential of a Google account from its id token (the access token may be empty).
  static Credential FromGoogleIdToken(std::string idToken, std::string accessToken);
  bool IsValid() const { return !provider.empty() && !idToken.empty(); }
};

class AuthService;

class AuthUser : public std::enable_shared_from_this<AuthUser> {
 public:
  // Made by the service only.
  AuthUser(std::string uid, bool anonymous, std::weak_ptr<AuthService> service);

  const std::string& UserId() const { return uid_; }
  bool IsAnonymous() const { return anonymous_.load(); }

  // The user's id token; a refresh makes a new one even when the last is still valid.
  Task<std::string> TokenAsync(bool forceRefresh);
  // Adds the credential's provider to this user, who is then no longer anonymous.  Fails
  // with ProviderAlreadyLinked when the user has that provider already.
  Task<std::shared_ptr<AuthUser>> LinkWithCredentialAsync(const Credential& credential);

 private:
  friend class AuthService;
  const std::string uid_;
  std::atomic<bool> anonymous_;
  std::weak_ptr<AuthService> service_;
  std::mutex m_;
  std::vector<std::string> providers_;
};

struct AuthEventArgs {};

class AuthService : public std::enable_shared_from_this<AuthService> {
 public:
  using Handler = std::function<void(AuthService* sender, const AuthEventArgs& args)>;
  using HandlerId = std::size_t;

  // The process-wide instance, made at the first call (main thread: it attaches the
  // main-thread queue's pump) and again after FakeAuth::Reset().
  static std::shared_ptr<AuthService> DefaultInstance();
  // The dependency check of the services platform; finishes on a worker.
  static Task<DependencyStatus> CheckDependenciesAsync();

  // The name of the app instance the service belongs to.
  const std::string& AppName() const { return appName_; }
  // Null while nobody is signed in.
  std::shared_ptr<AuthUser> CurrentUser() const;

  Task<std::shared_ptr<AuthUser>> SignInAnonymouslyAsync();
  // Fails with InvalidCredential for a credential without provider or id token.
  Task<std::shared_ptr<AuthUser>> SignInWithCredentialAsync(const Credential& credential);
  void SignOut();

  HandlerId AddStateChanged(Handler handler);
  void RemoveStateChanged(HandlerId id);
  HandlerId AddIdTokenChanged(Handler handler);
  void RemoveIdTokenChanged(HandlerId id);

  // Made by DefaultInstance() only.
  explicit AuthService(std::string appName);

 private:
  friend class AuthUser;
  struct Handlers {
    std::vector<std::pair<HandlerId, Handler>> list;
  };
  HandlerId Add(Handlers& to, Handler handler);
  void Remove(Handlers& from, HandlerId id);
  void Raise(const Handlers& which);
  void SignInAs(std::shared_ptr<AuthUser> user);
  void TokenChanged() { Raise(tokenHandlers_); }

  const std::string appName_;
  mutable std::mutex m_;
  std::shared_ptr<AuthUser> current_;
  Handlers stateHandlers_, tokenHandlers_;
  HandlerId nextHandler_ = 1;
};

enum class AuthOp { SignInAnonymously, SignInWithCredential, LinkWithCredential, FetchToken, CheckDependencies };

// The scripted side of the service.
class FakeAuth {
 public:
  // Forgets the default instance, the kept sign-in, scripted, standing and held
  // outcomes, records.
  static void Reset();
  // A sign-in kept from an earlier run, given to the next new default instance; returns
  // the user id.
  static std::string RestoreUser(bool anonymous);
  // The outcome of the next operation of kind `op` (the standing one when none is
  // scripted).
  static void Script(AuthOp op, Outcome outcome);
  // The outcome of every operation of kind `op` that nothing scripted: success unless set.
  static void set_standing(AuthOp op, Outcome outcome);
  // The user id of the users that sign-ins of kind `op` (SignInAnonymously or
  // SignInWithCredential) make; "uid-" and a number unless set.
  static void set_userId(AuthOp op, std::string uid);
  // Forgets this run, as a new process would: the kept sign-in stays.
  static void ForgetRun();
  static void set_dependencyStatus(DependencyStatus status);
  // Lets the oldest held operation of kind `op` finish; false when none is held.
  static bool Release(AuthOp op);
  static std::size_t held(AuthOp op);

  // Calls made to the service since Reset(), in order: "SignInAnonymously",
  // "SignInWithCredential(google)", "LinkWithCredential(google)", "TokenAsync(false)",
  // "SignOut", "CheckDependencies".
  static std::vector<std::string> calls();
  // Every id token handed out since Reset().
  static std::vector<std::string> tokensIssued();

  // Used by the service.
  static Outcome Next(AuthOp op);
  static void Run(const Outcome& outcome, AuthOp op, std::function<void()> job);
  static void Record(std::string call);
  static std::string NewUserId(AuthOp op);
  // Keeps the service's current user (or nobody) for the next run.
  static void Keep(const AuthService& service);
  static std::string NewToken(const std::string& uid);
  static DependencyStatus dependencyStatus();
  static std::shared_ptr<AuthUser> TakeRestored(const std::shared_ptr<AuthService>& service);
};

}  // namespace kvl::sdk
