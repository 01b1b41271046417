// ApiManager: start, sign-in, linking and the user record.
#include <string>
#include <utility>

#include "platform/base/ThreadId.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "script/core/LuaEventType.h"
#include "services/ApiManager.h"
#include "services/ServiceEvents.h"

namespace kvl {

using engine::Debug;

namespace {

// Signs users in and keeps the user record that scripts are told about. Start hooks the auth
// notifications, and the login calls then start SDK tasks whose continuations mostly report
// failures. A successful sign-in travels another way: the id-token notification calls TokenAsync,
// and TokenStep builds the record and sends SDKLogin. Linking an anonymous user to a Google
// account adds one ordering rule, kept by linking_ and heldLogin_: the link's own event goes out
// before the login it causes. Callbacks hold the component weakly and do nothing once it is gone.
constexpr int kLinkCanceledCode = 99999;
constexpr const char* kLinkCanceled = "LinkWithCredentialAsync was canceled.";
constexpr const char* kCredentialCanceled = "SignInWithCredentialAsync was canceled.";

std::string ThreadId() { return std::to_string(base::CurrentThreadId()); }

}  // namespace

// Gives null before Start has published the instance. Owning a pointer isn't proof of life, since
// other holders can keep the object after the engine has destroyed it, hence the second check.
std::shared_ptr<ApiManager> ApiManager::getInstance() {
  std::lock_guard lock(instanceLock_);
  auto live = _instance.lock();
  return engine::Object::IsAlive(live) ? live : nullptr;
}

// Needs the object to be owned by a shared_ptr already, so it can't be used in a constructor.
// Callbacks capture this weak pointer so that a slow SDK task doesn't prolong the component's
// life.
std::weak_ptr<ApiManager> ApiManager::Weak() {
  return std::static_pointer_cast<ApiManager>(shared_from_this());
}

void ApiManager::Start() {
  // In the Windows editor nothing is started: getInstance stays null and so does auth, which is
  // why the calls below test auth first.
  if (engine::Application::platform() == engine::RuntimePlatform::WindowsEditor) return;
  {
    std::lock_guard lock(instanceLock_);
    _instance = Weak();
  }
  // The event road is attached before the auth handlers are added, because those handlers send
  // events.
  ServiceEvents::Attach();
  InitializeAuthService();
  InitializeAppServices();
}

void ApiManager::OnDestroy() {
  // auth is null when Start returned early, and then there are no handlers to remove.
  if (!auth) return;
  auth->RemoveStateChanged(stateHandler_);
  auth->RemoveIdTokenChanged(tokenHandler_);
}

void ApiManager::InitializeAuthService() {
  Debug::Log("InitializeAuthService");
  // Set before the handlers are added, since both compare the sender with auth. With auth still
  // null, a state change would be ignored and a token change would clear the record.
  auth = sdk::AuthService::DefaultInstance();
  auto self = Weak();
  stateHandler_ = auth->AddStateChanged([self](sdk::AuthService* sender, const sdk::AuthEventArgs& args) {
    if (auto me = self.lock()) me->AuthStateChanged(sender, args);
  });
  tokenHandler_ = auth->AddIdTokenChanged([self](sdk::AuthService* sender, const sdk::AuthEventArgs& args) {
    if (auto me = self.lock()) me->IdTokenChanged(sender, args);
  });
  // The outcome is only logged, and the lambda captures nothing, so it can finish after the
  // component has gone.
  sdk::AuthService::CheckDependenciesAsync().ContinueWith([](const sdk::Task<sdk::DependencyStatus>& task) {
    if (!task.IsCompletedSuccessfully()) {
      Debug::LogError("Could not check the auth dependencies: " + task.Exception().description);
    } else if (task.Result() == sdk::DependencyStatus::Available) {
      Debug::Log("Auth dependencies are available");
    } else {
      Debug::LogError(std::string("Could not resolve all auth dependencies: ") + sdk::DependencyStatusName(task.Result()));
    }
  });
}

// ---- sign-in ----

void ApiManager::AnonymouslyLogin() {
  // Cleared before any token is requested, so that TokenStep reports the result of this call.
  autoLogin = false;
  if (!auth) return;
  // An existing user of either kind is kept: its token is fetched again and leads to SDKLogin,
  // with no new anonymous account made.
  if (auth->CurrentUser()) return TokenAsync();
  Debug::Log("SignInAnonymouslyAsync" + ThreadId());
  auth->SignInAnonymouslyAsync().ContinueWith([self = Weak()](const UserTask& task) {
    if (auto me = self.lock()) me->HandleSignInWithUser(task);
  });
}

void ApiManager::HandleSignInWithUser(const UserTask& task) {
  Debug::Log("HandleSignInWithUser" + ThreadId());
  if (LogTaskCompletion(task, "Sign-in")) return;  // success arrives as an id-token change
  _mLuaFunc.Send(LuaEventType::SDKLoginFailed, {"task Sign-in fail!"});
}

void ApiManager::GooglePlayLogin() {
  autoLogin = false;
  if (!auth) return;
  // Only a user with a real account takes this short cut. An anonymous one goes on to the plug-in
  // so that PlugInStep can link it.
  if (auto user = auth->CurrentUser(); user && !user->IsAnonymous()) return TokenAsync();
  sdk::AccountSignIn::Configure({webClientId, true});
  sdk::AccountSignIn::DefaultInstance()->SignIn().ContinueWith(
      [self = Weak()](const sdk::Task<sdk::SignedInAccount>& task) {
        if (auto me = self.lock()) me->PlugInStep(task);
      });
}

void ApiManager::PlugInStep(const sdk::Task<sdk::SignedInAccount>& task) {
  if (task.IsFaulted()) {
    Debug::LogError("Google account login failed: " + task.Exception().description);
    return;
  }
  if (!task.IsCompleted() || task.IsCanceled()) return;
  // Result is read only here, after the faulted, unfinished and canceled cases have returned.
  const sdk::SignedInAccount account = task.Result();
  Debug::Log("Google 登录成功: " + account.DisplayName);
  const sdk::Credential credential = sdk::Credential::FromGoogleIdToken(account.IdToken, "");
  // The current user is read afresh because it may have changed while the plug-in was open. A
  // non-anonymous user is signed out, so the next test finds nobody and the credential signs in
  // directly; an anonymous user is left in place and gets linked; with no user the credential also
  // signs in directly.
  if (auto user = auth->CurrentUser(); user && !user->IsAnonymous()) auth->SignOut();
  if (auto anonymous = auth->CurrentUser()) {
    {
      std::lock_guard lock(linkLock_);
      // Raised before the link starts, or an early token could send SDKLogin ahead of the link's
      // event. The lock is released before the call because EndLink takes the same non-recursive
      // mutex.
      linking_ = true;
    }
    anonymous->LinkWithCredentialAsync(credential).ContinueWith([self = Weak()](const UserTask& t) {
      if (auto me = self.lock()) me->LinkStep(t);
    });
    return;
  }
  Debug::Log("SignInWithCredentialAsync!");
  auth->SignInWithCredentialAsync(credential).ContinueWith([self = Weak()](const UserTask& t) {
    if (auto me = self.lock()) me->CredentialStep(t);
  });
}

// Every way out calls EndLink exactly once. A new branch must do so too, or linking_ stays true
// and later logins are held back.
void ApiManager::LinkStep(const UserTask& task) {
  if (task.IsCanceled()) {
    Debug::Log(kLinkCanceled);
    EndLink(LuaEventType::SDKLinkFailed, {kLinkCanceledCode, kLinkCanceled});
    return PlugInSignOut();
  }
  if (!task.IsFaulted()) {
    EndLink(LuaEventType::SDKLinkSuc, {});  // the new token's SDKLogin follows
    return;
  }
  const sdk::TaskFailure failure = task.Exception();
  Debug::Log("LinkWithCredentialAsync encountered an error: " + failure.description);
  // Guards the front() below, which is undefined on an empty list. Code 0 sends no link event but
  // still releases a held login.
  if (failure.errors.empty()) {
    EndLink(0, {});
    return PlugInSignOut();
  }
  const sdk::TaskError& first = failure.errors.front();
  LogFirstError(first);
  // An error without a code is reported as 0 in the event's arguments. That is separate from the 0
  // given to EndLink as the event code, so SDKLinkFailed is still sent.
  const int code = first.code.value_or(0);
  if (code == sdk::AuthError::ProviderAlreadyLinked) {
    Debug::Log("link error 15 chang to login");
    // Ends the link before the token is requested, so TokenStep finds linking_ false and sends
    // SDKLogin itself.
    EndLink(0, {});
    return TokenAsync();  // the plug-in stays signed in
  }
  EndLink(LuaEventType::SDKLinkFailed, {code, first.description});
  PlugInSignOut();
}

// The service announces a linked user's new token while the link is still finishing,
// so the token step may be first to report: its SDKLogin waits here until the link's
// own event (code 0: none) is on the road.
void ApiManager::EndLink(int code, std::vector<lua::Value> extra) {
  // Held across both sends, so a TokenStep on another thread can't put its own SDKLogin between
  // the link's event and the held one.
  std::lock_guard lock(linkLock_);
  linking_ = false;
  if (code != 0) _mLuaFunc.Send(code, std::move(extra));
  // There is one slot, so if two tokens arrive during a link the later record replaces the earlier
  // and a single SDKLogin follows. The exchange empties the slot, which keeps the next link from
  // sending it again.
  if (heldLogin_) _mLuaFunc.Send(LuaEventType::SDKLogin, {UserInfoValue(std::exchange(heldLogin_, nullptr))});
}

void ApiManager::CredentialStep(const UserTask& task) {
  if (task.IsCanceled()) {
    PlugInSignOut();
    _mLuaFunc.Send(LuaEventType::SDKLoginFailed, {kCredentialCanceled});
    return;
  }
  if (!task.IsFaulted()) return;  // the notifications carry on
  const sdk::TaskFailure failure = task.Exception();
  Debug::Log("SignInWithCredentialAsync encountered an error: " + failure.description);
  if (!failure.errors.empty()) {
    const sdk::TaskError& first = failure.errors.front();
    LogFirstError(first);
    // The arguments are the text and then the code, the reverse of SDKLinkFailed, which puts the
    // code first.
    _mLuaFunc.Send(LuaEventType::SDKLoginFailed, {first.description, first.code.value_or(0)});
  }
  PlugInSignOut();
}

void ApiManager::LogFirstError(const sdk::TaskError& error) {
  if (error.code) {
    Debug::Log("ErrorCode:" + std::to_string(*error.code) + error.description);
  } else {
    Debug::Log(error.description);
  }
}

void ApiManager::PlugInSignOut() { sdk::AccountSignIn::DefaultInstance()->SignOut(); }

// Takes status and failure apart from the task, so one body serves LogTaskCompletion for any
// result type. A pending task gives false without a log line.
bool ApiManager::LogCompletion(sdk::TaskStatus status, const sdk::TaskFailure& failure, const std::string& operation) {
  switch (status) {
    case sdk::TaskStatus::Canceled:
      Debug::Log(operation + " canceled.");
      return false;
    case sdk::TaskStatus::Faulted:
      Debug::Log(operation + " encounted an error.");
      for (const sdk::TaskError& e : failure.errors) {
        Debug::Log(e.code ? "AuthError." + sdk::AuthErrorName(*e.code) + ": " + e.description : e.description);
      }
      return false;
    case sdk::TaskStatus::Succeeded: return true;
    case sdk::TaskStatus::Pending: break;
  }
  return false;
}

// Clears the record at once, even without auth. SDKLoginOut isn't sent here; it comes from
// AuthStateChanged when the service reports the change.
void ApiManager::SignOut() {
  if (auth) auth->SignOut();
  SetUserInfo(nullptr);
}

// ---- notifications ----

void ApiManager::AuthStateChanged(sdk::AuthService* sender, const sdk::AuthEventArgs&) {
  if (!auth || sender != auth.get()) return;
  const auto current = sender->CurrentUser();
  std::shared_ptr<sdk::AuthUser> seen;
  {
    std::lock_guard lock(seenLock_);
    // A first lookup creates a null entry. A first notice with no user therefore matches it and
    // returns, and no SDKLoginOut is sent at start-up.
    auto& entry = userByAuth[sender->AppName()];
    if (entry == current) return;
    // Comparing and replacing under one lock means two simultaneous notices can't both see the
    // same old user. Going from A to nobody leaves seen as A and sends SDKLoginOut; going from
    // nobody to A, or straight from A to B, only logs.
    seen = std::exchange(entry, current);
  }
  if (!current && seen) _mLuaFunc.Send(LuaEventType::SDKLoginOut);
  if (current) Debug::Log("AuthStateChanged Signed in " + current->UserId());
}

void ApiManager::IdTokenChanged(sdk::AuthService* sender, const sdk::AuthEventArgs&) {
  Debug::Log("IdTokenChanged");
  // Runs for any token change, not just a sign-in, so scripts may get SDKLogin more than once for
  // the same user.
  if (auth && sender == auth.get() && sender->CurrentUser()) {
    TokenAsync();
  } else {
    SetUserInfo(nullptr);
  }
}

// ---- the id token and the user record ----

void ApiManager::TokenAsync() {
  if (!auth) return;
  auto user = auth->CurrentUser();
  if (!user) return;
  // The user is captured with the request so that TokenStep can compare it with whoever is current
  // when the token arrives.
  user->TokenAsync(false).ContinueWithOnMainThread([self = Weak(), user](const sdk::Task<std::string>& task) {
    if (auto me = self.lock()) me->TokenStep(user, task);
  });
}

void ApiManager::TokenStep(const std::shared_ptr<sdk::AuthUser>& user, const sdk::Task<std::string>& task) {
  if (!LogTaskCompletion(task, "TokenAsync")) return;  // the record stays as it was
  // A token of a user who has signed out or been replaced meanwhile is stale.
  if (auth->CurrentUser() != user) {
    Debug::Log("TokenAsync result dropped: user " + user->UserId() + " is no longer signed in");
    return;
  }
  Debug::Log("TokenAsync user " + user->UserId());  // never the token
  auto info = UserInfo::Signed(user->UserId(), task.Result(), user->IsAnonymous());
  // Stored before the exits below, so GetUserInfo returns the new record even when no event is
  // sent.
  SetUserInfo(info);
  if (!mLuaFunc().IsAlive()) return;
  // At start-up a remembered user's token fills the record silently. A later login call clears the
  // flag and fetches the token again, and that one is reported.
  if (autoLogin) {
    Debug::Log("autoLogin!");
    return;
  }
  // The flag is tested and the event sent under the lock EndLink uses. Either the link is still
  // open and the record waits in heldLogin_, or EndLink has already sent the link's event and this
  // SDKLogin follows it.
  std::lock_guard lock(linkLock_);
  if (linking_) {
    heldLogin_ = info;
    return;
  }
  _mLuaFunc.Send(LuaEventType::SDKLogin, {UserInfoValue(info)});
}

std::shared_ptr<UserInfo> ApiManager::GetUserInfo() const {
  // Hands out a shared pointer, so a caller keeps the record it got even if SetUserInfo swaps in
  // another. Null means there is no record, as after SignOut.
  std::lock_guard lock(userLock_);
  return mUserInfo;
}

void ApiManager::SetUserInfo(std::shared_ptr<UserInfo> info) {
  std::lock_guard lock(userLock_);
  mUserInfo = std::move(info);
}

}  // namespace kvl
