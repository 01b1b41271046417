#include "platform/sdk/AuthService.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/sdk/Kept.h"

namespace kvl::sdk {

std::string AuthErrorName(int code) {
  static const std::map<int, const char*> names = {
      {AuthError::None, "None"},
      {AuthError::Failure, "Failure"},
      {AuthError::InvalidCredential, "InvalidCredential"},
      {AuthError::NetworkRequestFailed, "NetworkRequestFailed"},
      {AuthError::UserDisabled, "UserDisabled"},
      {AuthError::CredentialAlreadyInUse, "CredentialAlreadyInUse"},
      {AuthError::ProviderAlreadyLinked, "ProviderAlreadyLinked"},
  };
  auto it = names.find(code);
  return it != names.end() ? it->second : std::to_string(code);
}

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::Other: break;
  }
  return "Other";
}

Credential Credential::FromGoogleIdToken(std::string idToken, std::string accessToken) {
  return {"google", std::move(idToken), std::move(accessToken)};
}

// ---- the scripted side ----

namespace {

constexpr std::size_t kOps = 5;
constexpr const char* kKeptName = "auth.json";

struct FakeState {
  std::mutex m;
  std::shared_ptr<AuthService> instance;
  std::optional<bool> restored;  // a kept sign-in: anonymous or not
  std::string restoredUid;
  DependencyStatus dependencies = DependencyStatus::Available;
  std::vector<std::string> calls, tokens;
  int nextUser = 1, nextToken = 1;
  bool keptLoaded = false;
  std::array<std::string, kOps> userIds;
  std::array<OutcomeQueue<Outcome>, kOps> scripts;
  std::array<HeldJobs, kOps> held;
};

FakeState& F() {
  static FakeState* f = new FakeState;  // never destroyed: workers may outlive statics
  return *f;
}

std::size_t Index(AuthOp op) { return static_cast<std::size_t>(op); }

TaskFailure InvalidCredential() {
  return {"The supplied credential is invalid.", {{"The supplied credential is invalid.", AuthError::InvalidCredential}}};
}

// A scripted success cannot hold for an unusable credential.
Outcome ForCredential(Outcome o, const Credential& credential) {
  if (o.kind != Outcome::Kind::Succeed || credential.IsValid()) return o;
  Outcome failed = Outcome::Fail(InvalidCredential());
  failed.held = o.held;
  return failed;
}

}  // namespace

void FakeAuth::ForgetRun() {
  FakeState& f = F();
  for (auto& s : f.scripts) s.Clear();
  for (auto& h : f.held) h.Clear();
  std::lock_guard lock(f.m);
  f.instance.reset();
  f.restored.reset();
  f.restoredUid.clear();
  f.dependencies = DependencyStatus::Available;
  f.calls.clear();
  f.tokens.clear();
  f.nextUser = f.nextToken = 1;
  f.keptLoaded = false;
  for (auto& id : f.userIds) id.clear();
}

void FakeAuth::Reset() {
  ForgetRun();
  Kept::Remove(kKeptName);
}

void FakeAuth::set_standing(AuthOp op, Outcome outcome) { F().scripts[Index(op)].SetStanding(std::move(outcome)); }

void FakeAuth::set_userId(AuthOp op, std::string uid) {
  std::lock_guard lock(F().m);
  F().userIds[Index(op)] = std::move(uid);
}

// Under F().m: the kept sign-in of an earlier run becomes the one to restore, once per run.
static void LoadKept(FakeState& f) {
  if (f.keptLoaded) return;
  f.keptLoaded = true;
  auto doc = Kept::Read(kKeptName);
  if (!doc || !doc->is_object()) return;
  try {
    f.nextUser = std::max(f.nextUser, doc->value("nextUser", 1));
    if (doc->contains("userId") && !f.restored) {
      f.restoredUid = doc->at("userId").get<std::string>();
      f.restored = doc->at("anonymous").get<bool>();
    }
  } catch (const std::exception&) {
    f.restored.reset();
  }
}

void FakeAuth::Keep(const AuthService& service) {
  // Serialised, and the user read inside: the last write keeps the latest sign-in.
  static std::mutex* keeping = new std::mutex;
  std::lock_guard keep(*keeping);
  const auto user = service.CurrentUser();
  nlohmann::json doc;
  {
    std::lock_guard lock(F().m);
    doc["nextUser"] = F().nextUser;
  }
  if (user) {
    doc["userId"] = user->UserId();
    doc["anonymous"] = user->IsAnonymous();
  }
  try {
    Kept::Write(kKeptName, doc);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("The sign-in could not be kept: ") + e.what());
  }
}

std::string FakeAuth::RestoreUser(bool anonymous) {
  std::string uid = NewUserId(AuthOp::SignInAnonymously);
  std::lock_guard lock(F().m);
  F().restored = anonymous;
  F().restoredUid = uid;
  return uid;
}

void FakeAuth::Script(AuthOp op, Outcome outcome) { F().scripts[Index(op)].Push(std::move(outcome)); }

void FakeAuth::set_dependencyStatus(DependencyStatus status) {
  std::lock_guard lock(F().m);
  F().dependencies = status;
}

bool FakeAuth::Release(AuthOp op) { return F().held[Index(op)].ReleaseOldest(); }
std::size_t FakeAuth::held(AuthOp op) { return F().held[Index(op)].size(); }

std::vector<std::string> FakeAuth::calls() {
  std::lock_guard lock(F().m);
  return F().calls;
}

std::vector<std::string> FakeAuth::tokensIssued() {
  std::lock_guard lock(F().m);
  return F().tokens;
}

Outcome FakeAuth::Next(AuthOp op) { return F().scripts[Index(op)].Next(); }

void FakeAuth::Run(const Outcome& outcome, AuthOp op, std::function<void()> job) {
  F().held[Index(op)].Run(outcome.held, std::move(job));
}

void FakeAuth::Record(std::string call) {
  std::lock_guard lock(F().m);
  F().calls.push_back(std::move(call));
}

std::string FakeAuth::NewUserId(AuthOp op) {
  std::lock_guard lock(F().m);
  LoadKept(F());
  if (!F().userIds[Index(op)].empty()) return F().userIds[Index(op)];
  return "uid-" + std::to_string(F().nextUser++);
}

std::string FakeAuth::NewToken(const std::string& uid) {
  std::lock_guard lock(F().m);
  std::string token = "idtoken." + uid + "." + std::to_string(F().nextToken++) + ".s3cr3t";
  F().tokens.push_back(token);
  return token;
}

DependencyStatus FakeAuth::dependencyStatus() {
  std::lock_guard lock(F().m);
  return F().dependencies;
}

std::shared_ptr<AuthUser> FakeAuth::TakeRestored(const std::shared_ptr<AuthService>& service) {
  std::lock_guard lock(F().m);
  LoadKept(F());
  if (!F().restored) return nullptr;
  auto user = std::make_shared<AuthUser>(F().restoredUid, *F().restored, service);
  F().restored.reset();
  return user;
}

// ---- the user ----

AuthUser::AuthUser(std::string uid, bool anonymous, std::weak_ptr<AuthService> service)
    : uid_(std::move(uid)), anonymous_(anonymous), service_(std::move(service)) {
  if (!anonymous) providers_.push_back("google");
}

Task<std::string> AuthUser::TokenAsync(bool forceRefresh) {
  FakeAuth::Record(std::string("TokenAsync(") + (forceRefresh ? "true" : "false") + ")");
  const Outcome o = FakeAuth::Next(AuthOp::FetchToken);
  TaskSource<std::string> src;
  FakeAuth::Run(o, AuthOp::FetchToken, [src, o, uid = uid_]() mutable { o.Apply(src, FakeAuth::NewToken(uid)); });
  return src.task();
}

Task<std::shared_ptr<AuthUser>> AuthUser::LinkWithCredentialAsync(const Credential& credential) {
  FakeAuth::Record("LinkWithCredential(" + credential.provider + ")");
  const Outcome o = ForCredential(FakeAuth::Next(AuthOp::LinkWithCredential), credential);
  TaskSource<std::shared_ptr<AuthUser>> src;
  auto self = shared_from_this();
  FakeAuth::Run(o, AuthOp::LinkWithCredential, [src, o, self, provider = credential.provider]() mutable {
    if (o.kind == Outcome::Kind::Succeed) {
      {
        std::lock_guard lock(self->m_);
        if (std::find(self->providers_.begin(), self->providers_.end(), provider) != self->providers_.end()) {
          src.SetException({"This provider is already linked to the user.",
                            {{"This provider is already linked to the user.", AuthError::ProviderAlreadyLinked}}});
          return;
        }
        self->providers_.push_back(provider);
      }
      self->anonymous_ = false;
      if (auto service = self->service_.lock()) {
        FakeAuth::Keep(*service);
        service->TokenChanged();
      }
    }
    o.Apply(src, self);
  });
  return src.task();
}

// ---- the service ----

AuthService::AuthService(std::string appName) : appName_(std::move(appName)) {}

std::shared_ptr<AuthService> AuthService::DefaultInstance() {
  {
    std::lock_guard lock(F().m);
    if (F().instance) return F().instance;
  }
  MainThreadQueue::Attach();
  auto made = std::make_shared<AuthService>("default");
  made->current_ = FakeAuth::TakeRestored(made);
  std::lock_guard lock(F().m);
  if (!F().instance) F().instance = made;
  return F().instance;
}

Task<DependencyStatus> AuthService::CheckDependenciesAsync() {
  FakeAuth::Record("CheckDependencies");
  const Outcome o = FakeAuth::Next(AuthOp::CheckDependencies);
  TaskSource<DependencyStatus> src;
  FakeAuth::Run(o, AuthOp::CheckDependencies, [src, o]() mutable { o.Apply(src, FakeAuth::dependencyStatus()); });
  return src.task();
}

std::shared_ptr<AuthUser> AuthService::CurrentUser() const {
  std::lock_guard lock(m_);
  return current_;
}

Task<std::shared_ptr<AuthUser>> AuthService::SignInAnonymouslyAsync() {
  FakeAuth::Record("SignInAnonymously");
  const Outcome o = FakeAuth::Next(AuthOp::SignInAnonymously);
  TaskSource<std::shared_ptr<AuthUser>> src;
  auto self = shared_from_this();
  FakeAuth::Run(o, AuthOp::SignInAnonymously, [src, o, self]() mutable {
    std::shared_ptr<AuthUser> user;
    if (o.kind == Outcome::Kind::Succeed) {
      user = std::make_shared<AuthUser>(FakeAuth::NewUserId(AuthOp::SignInAnonymously), true, self);
      self->SignInAs(user);
    }
    o.Apply(src, user);
  });
  return src.task();
}

Task<std::shared_ptr<AuthUser>> AuthService::SignInWithCredentialAsync(const Credential& credential) {
  FakeAuth::Record("SignInWithCredential(" + credential.provider + ")");
  const Outcome o = ForCredential(FakeAuth::Next(AuthOp::SignInWithCredential), credential);
  TaskSource<std::shared_ptr<AuthUser>> src;
  auto self = shared_from_this();
  FakeAuth::Run(o, AuthOp::SignInWithCredential, [src, o, self]() mutable {
    std::shared_ptr<AuthUser> user;
    if (o.kind == Outcome::Kind::Succeed) {
      user = std::make_shared<AuthUser>(FakeAuth::NewUserId(AuthOp::SignInWithCredential), false, self);
      self->SignInAs(user);
    }
    o.Apply(src, user);
  });
  return src.task();
}

void AuthService::SignInAs(std::shared_ptr<AuthUser> user) {
  {
    std::lock_guard lock(m_);
    current_ = std::move(user);
  }
  FakeAuth::Keep(*this);
  Raise(stateHandlers_);
  Raise(tokenHandlers_);
}

void AuthService::SignOut() {
  FakeAuth::Record("SignOut");
  {
    std::lock_guard lock(m_);
    if (!current_) return;
    current_.reset();
  }
  FakeAuth::Keep(*this);
  Raise(stateHandlers_);
  Raise(tokenHandlers_);
}

AuthService::HandlerId AuthService::Add(Handlers& to, Handler handler) {
  HandlerId id;
  bool signedIn;
  {
    std::lock_guard lock(m_);
    id = nextHandler_++;
    to.list.emplace_back(id, handler);
    signedIn = current_ != nullptr;
  }
  if (signedIn) handler(this, AuthEventArgs{});
  return id;
}

void AuthService::Remove(Handlers& from, HandlerId id) {
  std::lock_guard lock(m_);
  std::erase_if(from.list, [id](const auto& h) { return h.first == id; });
}

void AuthService::Raise(const Handlers& which) {
  std::vector<Handler> snapshot;
  {
    std::lock_guard lock(m_);
    for (const auto& h : which.list) snapshot.push_back(h.second);
  }
  for (const auto& h : snapshot) h(this, AuthEventArgs{});
}

AuthService::HandlerId AuthService::AddStateChanged(Handler handler) { return Add(stateHandlers_, std::move(handler)); }
void AuthService::RemoveStateChanged(HandlerId id) { Remove(stateHandlers_, id); }
AuthService::HandlerId AuthService::AddIdTokenChanged(Handler handler) { return Add(tokenHandlers_, std::move(handler)); }
void AuthService::RemoveIdTokenChanged(HandlerId id) { Remove(tokenHandlers_, id); }

}  // namespace kvl::sdk
