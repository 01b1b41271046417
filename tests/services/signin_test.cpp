#include <atomic>
#include <thread>

#include "ServicesFixture.h"
#include "platform/engine/Application.h"

namespace kvl::test {
namespace {

using sdk::AuthOp;
using sdk::FakeAccountSignIn;
using sdk::FakeAuth;
using sdk::Outcome;
using Texts = std::vector<std::string>;

// The text shows only that a UserInfo was passed, not whose it is, so tests that care about the
// user also inspect the recorded object.
const std::string kLogin = "nil, 57, UserInfo";

class SignInTest : public ServicesTest {
 protected:
  // Usable only after StartAll, and not in the Windows editor case, where auth stays null. The
  // result is null when nobody is signed in.
  std::shared_ptr<sdk::AuthUser> Current() { return api_->auth->CurrentUser(); }

  // Signs in anonymously and forgets the events.
  void SignedInAnonymously() {
    // TakeSeen empties the recorder, so later checks of Seen list only what happens after this
    // sign-in. The ASSERT ends just this helper on failure; the calling test carries on.
    Facade().login("Anonymously", "");
    Settle();
    ASSERT_EQ(TakeSeen(), Texts{kLogin});
  }

  // The last event's record is the current user's, with the last token issued.
  void ExpectRecordOfCurrentUser(bool anonymous) {
    // Guards the back() below. Call this while the user is still signed in, since Current() is
    // dereferenced, and before another token is fetched, since the record is compared with the
    // latest one issued.
    ASSERT_FALSE(events_.empty());
    const auto& info = events_.back().info;
    ASSERT_TRUE(info);
    EXPECT_EQ(info->uid, Current()->UserId());
    EXPECT_EQ(info->token, FakeAuth::tokensIssued().back());
    EXPECT_EQ(info->IsAnonymous, anonymous);
    // These three are set but empty, not absent: an unset optional would not equal "". errMsg, by
    // contrast, must be unset.
    EXPECT_EQ(info->userName, "");
    EXPECT_EQ(info->sessid, "");
    EXPECT_EQ(info->time, "");
    EXPECT_FALSE(info->errMsg);
    // Compares pointers: the event has to carry the very record ApiManager now holds, not a copy
    // with equal fields.
    EXPECT_EQ(api_->GetUserInfo(), info);
  }
};

TEST_F(SignInTest, StartSubscribesAndChecksDependencies) {
  // Set before StartAll because the dependency check runs during start. A missing dependency is
  // logged as an error but does not stop ApiManager from registering itself as the instance.
  FakeAuth::set_dependencyStatus(sdk::DependencyStatus::Missing);
  StartAll();
  EXPECT_EQ(ApiManager::getInstance(), api_);
  EXPECT_TRUE(Logged("InitializeAuthService"));
  EXPECT_TRUE(Logged("Could not resolve all auth dependencies: Missing", engine::LogType::Error));
  EXPECT_TRUE(api_->autoLogin);
  EXPECT_EQ(api_->GetUserInfo(), nullptr);
  EXPECT_TRUE(events_.empty());
}

TEST_F(SignInTest, InTheWindowsEditorNothingStarts) {
  MakeScene();
  // The platform has to change before ApiManager starts. The component then exists but never
  // becomes the instance, so the facade throws as if there were none, and not even the dependency
  // check is made.
  engine::Application::set_platform(engine::RuntimePlatform::WindowsEditor);
  StartAll();
  EXPECT_EQ(ApiManager::getInstance(), nullptr);
  EXPECT_EQ(api_->auth, nullptr);
  EXPECT_TRUE(FakeAuth::calls().empty());
  EXPECT_THROW(Facade().login("Anonymously", ""), NoApiManagerError);
}

TEST_F(SignInTest, AnonymousSignInReportsTheUserOnTheMainThread) {
  StartAll();
  Facade().login("Anonymously", "");
  // Checked before Settle: login clears the flag within the call itself, without waiting for the
  // sign-in to finish.
  EXPECT_FALSE(api_->autoLogin);
  Settle();
  EXPECT_EQ(Seen(), Texts{kLogin});
  ExpectRecordOfCurrentUser(true);
  EXPECT_EQ(events_[0].thread, mainThread_);
  EXPECT_TRUE(LoggedContaining("SignInAnonymouslyAsync"));
  EXPECT_TRUE(Logged("AuthStateChanged Signed in " + Current()->UserId()));
  EXPECT_TRUE(LoggedContaining("TokenAsync user " + Current()->UserId()));
}

struct FailCase {
  const char* name;
  Outcome outcome;
  // Lines that must each appear in the log at the ordinary level; other lines may appear as well.
  Texts logged;
};

class AnonymousFailure : public SignInTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(AnonymousFailure, SendsOneFixedReasonThroughTheQueue) {
  StartAll();
  FakeAuth::Script(AuthOp::SignInAnonymously, GetParam().outcome);
  Facade().login("Anonymously", "");
  // Waits for the worker without running a frame. That exposes the moment when the failure is
  // queued and the script has not been called, which is the proof that the worker does not enter
  // Lua itself.
  sdk::Workers::WaitIdle();
  // The worker only put the event on the road: nothing reached the script yet.
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(ServiceEvents::pending(), 1u);
  Settle();
  EXPECT_EQ(Seen(), Texts{"nil, 59, \"task Sign-in fail!\""});
  EXPECT_EQ(events_[0].thread, mainThread_);
  for (const auto& line : GetParam().logged) EXPECT_TRUE(Logged(line)) << line;
  EXPECT_EQ(api_->GetUserInfo(), nullptr);
}

// Every row sends the script the same text, so the log alone tells the causes apart. With a code
// the message gains the error's name: code 3 gives "AuthError.NetworkRequestFailed: network down";
// without one the message stands by itself.
INSTANTIATE_TEST_SUITE_P(Services, AnonymousFailure, ::testing::Values(
    FailCase{"canceled", Outcome::Cancel(), {"Sign-in canceled."}},
    FailCase{"coded", Outcome::FailWithCode(3, "network down"),
             {"Sign-in encounted an error.", "AuthError.NetworkRequestFailed: network down"}},
    FailCase{"uncoded", Outcome::FailWithoutCode("odd failure"), {"Sign-in encounted an error.", "odd failure"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A sign-in kept from an earlier run.
struct RestoredCase {
  const char* name;
  bool anonymous;
  const char* loginType;
};

class RestoredSignIn : public SignInTest, public ::testing::WithParamInterface<RestoredCase> {};

TEST_P(RestoredSignIn, IsSilentAtStartThenReportedWithoutANewSignIn) {
  const RestoredCase& c = GetParam();
  // The user must be in place before StartAll, because start is when ApiManager finds an existing
  // sign-in and fills the record.
  const std::string uid = FakeAuth::RestoreUser(c.anonymous);
  StartAll();
  // Start fills the record without telling the script; the event comes only once the game asks for
  // a login.
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(Logged("autoLogin!"));
  ASSERT_TRUE(api_->GetUserInfo());
  EXPECT_EQ(api_->GetUserInfo()->uid, uid);

  Facade().login(c.loginType, "");
  Settle();
  EXPECT_EQ(Seen(), Texts{kLogin});
  ExpectRecordOfCurrentUser(c.anonymous);
  EXPECT_EQ(events_[0].info->uid, uid);
  // The login may fetch a token but must not sign in again, and the account plug-in must stay
  // untouched even when the type is GooglePlay and the kept user is already linked.
  for (const auto& call : FakeAuth::calls()) EXPECT_EQ(call.find("SignIn"), std::string::npos) << call;
  EXPECT_TRUE(FakeAccountSignIn::calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Services, RestoredSignIn, ::testing::Values(
    RestoredCase{"AnonymousUser", true, "Anonymously"},
    RestoredCase{"LinkedUserByAnonymousLogin", false, "Anonymously"},
    RestoredCase{"LinkedUserByGoogleLogin", false, "GooglePlay"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Google-account login: linking from an anonymous user, or a credential sign-in from nobody.
struct GoogleCase {
  const char* name;
  bool anonymousFirst;
  // The auth step that receives the outcome: linking when an anonymous user exists, a credential
  // sign-in when there is no user.
  AuthOp op;
  Outcome outcome;
  Texts events;
  // Whether the account plug-in should still be signed in once everything has settled.
  bool plugInSignedIn;
  bool anonymousAfter = false;  // of the user reported last
};

class GoogleAccountLogin : public SignInTest, public ::testing::WithParamInterface<GoogleCase> {};

TEST_P(GoogleAccountLogin, Table) {
  const GoogleCase& c = GetParam();
  StartAll();
  if (c.anonymousFirst) SignedInAnonymously();
  // Empty when nobody is signed in; it is compared only in rows that began with an anonymous user.
  const std::string uidBefore = Current() ? Current()->UserId() : "";
  FakeAuth::Script(c.op, c.outcome);
  Facade().login("GooglePlay", "");
  Settle();
  EXPECT_EQ(Seen(), c.events);
  EXPECT_EQ(FakeAccountSignIn::signedIn(), c.plugInSignedIn);
  // The plug-in step succeeds in every row, since the scripted outcome applies to the auth step
  // after it. Rows that end with the plug-in signed out were therefore signed out following the
  // auth failure.
  EXPECT_TRUE(Logged("Google 登录成功: Player One"));
  EXPECT_EQ(FakeAccountSignIn::configuration().WebClientId, ApiManager::webClientId);
  EXPECT_TRUE(FakeAccountSignIn::configuration().RequestIdToken);
  if (!c.events.empty() && c.events.back() == kLogin) {
    ExpectRecordOfCurrentUser(c.anonymousAfter);
    if (c.anonymousFirst) {
      EXPECT_EQ(events_.back().info->uid, uidBefore);  // the same account, linked
    }
  }
}

// A cancellation has no error code, so 99999 stands in the place where a failed link reports its
// own, such as 5.
const char* kLinkCanceled = "nil, 1098, 99999, \"LinkWithCredentialAsync was canceled.\"";

// The argument order differs by road: a failed link sends 1098, code, message, while a failed
// credential sign-in sends 59, message, code. Code 15 is the exception among link failures: no
// 1098 goes out, the current user is reported as a login and is still anonymous, and the plug-in
// stays signed in. A failure without a code sends 0 when linking. With an empty error list no
// event is sent, yet the plug-in is still signed out. A successful link sends 1097 before the
// login event.
INSTANTIATE_TEST_SUITE_P(Services, GoogleAccountLogin, ::testing::Values(
    GoogleCase{"LinkSucceeds", true, AuthOp::LinkWithCredential, Outcome::Succeed(), {"nil, 1097", kLogin}, true},
    GoogleCase{"LinkCanceled", true, AuthOp::LinkWithCredential, Outcome::Cancel(), {kLinkCanceled}, false},
    GoogleCase{"LinkFailsWithCode", true, AuthOp::LinkWithCredential, Outcome::FailWithCode(5, "credential in use"),
               {"nil, 1098, 5, \"credential in use\""}, false},
    GoogleCase{"LinkAlreadyLinkedBecomesLogin", true, AuthOp::LinkWithCredential,
               Outcome::FailWithCode(15, "already linked"), {kLogin}, true, true},
    GoogleCase{"LinkFailsWithoutCode", true, AuthOp::LinkWithCredential, Outcome::FailWithoutCode("odd"),
               {"nil, 1098, 0, \"odd\""}, false},
    GoogleCase{"LinkFailsWithoutErrors", true, AuthOp::LinkWithCredential, Outcome::Fail({"broken", {}}), {}, false},
    GoogleCase{"CredentialSucceeds", false, AuthOp::SignInWithCredential, Outcome::Succeed(), {kLogin}, true},
    GoogleCase{"CredentialCanceled", false, AuthOp::SignInWithCredential, Outcome::Cancel(),
               {"nil, 59, \"SignInWithCredentialAsync was canceled.\""}, false},
    GoogleCase{"CredentialFailsWithCode", false, AuthOp::SignInWithCredential, Outcome::FailWithCode(4, "user disabled"),
               {"nil, 59, \"user disabled\", 4"}, false},
    GoogleCase{"CredentialFailsWithoutErrors", false, AuthOp::SignInWithCredential, Outcome::Fail({"broken", {}}), {},
               false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SignInTest, LinkFailureLogsTheErrorCodeLine) {
  StartAll();
  SignedInAnonymously();
  FakeAuth::Script(AuthOp::LinkWithCredential, Outcome::FailWithCode(5, "credential in use"));
  Facade().login("GooglePlay", "");
  Settle();
  // The first line holds the whole failure with its "Operation failed: " prefix. The second joins
  // code and message with no separator, so 5 and "credential in use" become "ErrorCode:5credential
  // in use".
  EXPECT_TRUE(Logged("LinkWithCredentialAsync encountered an error: Operation failed: credential in use"));
  EXPECT_TRUE(Logged("ErrorCode:5credential in use"));
}

TEST_F(SignInTest, FailedOrCanceledPlugInSendsNothing) {
  StartAll();
  FakeAccountSignIn::Script(Outcome::FailWithoutCode("no account"));
  Facade().login("GooglePlay", "");
  Settle();
  EXPECT_TRUE(Logged("Google account login failed: Operation failed: no account", engine::LogType::Error));
  // An outcome is scripted again for the second login so that the canceled path runs as well. In
  // both cases the flow ends at the plug-in, and the auth service has seen only the dependency
  // check from start.
  FakeAccountSignIn::Script(Outcome::Cancel());
  Facade().login("GooglePlay", "");
  Settle();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(FakeAuth::calls(), Texts{"CheckDependencies"});
}

TEST_F(SignInTest, LogoutClearsTheRecordAndReportsTheChange) {
  StartAll();
  SignedInAnonymously();
  Facade().logout();
  // The record is gone as soon as logout returns, so scripts that read it before event 58 arrives
  // already get nil.
  EXPECT_EQ(Facade().GetUserInfo(), nullptr);
  EXPECT_TRUE(events_.empty());  // the call returns first; the change arrives later
  Settle();
  EXPECT_EQ(Seen(), Texts{"nil, 58"});
  EXPECT_EQ(Current(), nullptr);
}

TEST_F(SignInTest, OtherLoginTypesDoNothing) {
  StartAll();
  // Types are matched with exact case, so "anonymously" is as unknown as "Other". "FaceBook" needs
  // a running ApiManager but then starts nothing. The flag autoLogin staying true shows that none
  // of these was taken as a login.
  for (const char* type : {"FaceBook", "facebook", "anonymously", "Other", ""}) {
    Facade().login(type, "token");
    Facade().login();
    Settle();
    EXPECT_TRUE(api_->autoLogin) << type;
  }
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(FakeAuth::calls(), Texts{"CheckDependencies"});
  EXPECT_TRUE(FakeAccountSignIn::calls().empty());
}

TEST_F(SignInTest, SlowSignInReportsWhenItFinishes) {
  StartAll();
  // A held operation stays unfinished without keeping the workers busy, so Settle can return while
  // the sign-in is outstanding. Release then lets it complete, and its result confirms that
  // something was waiting.
  FakeAuth::Script(AuthOp::SignInAnonymously, Outcome::Succeed().Held());
  Facade().login("Anonymously", "");
  Settle();
  EXPECT_TRUE(events_.empty());
  ASSERT_TRUE(FakeAuth::Release(AuthOp::SignInAnonymously));
  Settle();
  EXPECT_EQ(Seen(), Texts{kLogin});
}

TEST_F(SignInTest, TokenOfASignedOutUserIsDropped) {
  StartAll();
  // Holds the token fetch and not the sign-in, so the user is signed in but not yet reported when
  // logout runs. The late token must neither send event 57 nor bring back the cleared record.
  FakeAuth::Script(AuthOp::FetchToken, Outcome::Succeed().Held());
  Facade().login("Anonymously", "");
  Settle();
  Facade().logout();
  ASSERT_TRUE(FakeAuth::Release(AuthOp::FetchToken));
  Settle();
  EXPECT_EQ(Seen(), Texts{"nil, 58"});
  EXPECT_EQ(api_->GetUserInfo(), nullptr);
}

TEST_F(SignInTest, FailedTokenFetchKeepsTheRecord) {
  StartAll();
  SignedInAnonymously();
  const auto before = api_->GetUserInfo();
  // A user is already signed in, so the next login only fetches a token. When that fails, the
  // script hears nothing and the old record stays, compared here by pointer.
  FakeAuth::Script(AuthOp::FetchToken, Outcome::FailWithCode(3, "network down"));
  Facade().login("Anonymously", "");
  Settle();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(api_->GetUserInfo(), before);
}

TEST_F(SignInTest, WithoutAppearEventReportsAreDroppedUntilItExists) {
  // This start script lacks AppearEvent. Settle treats undeliverable events as settled, so it does
  // not fail here.
  MakeScene("function dumpstack(e) return tostring(e) end");
  StartAll();
  Facade().login("Anonymously", "");
  Settle();
  EXPECT_TRUE(api_->GetUserInfo());
  // Defines AppearEvent in the running scene. Only the logout is seen afterwards: the earlier
  // login is not replayed, although its record was stored.
  lm_->luaState()->DoString(kServicesStart);
  Facade().logout();
  Settle();
  EXPECT_EQ(Seen(), Texts{"nil, 58"});
}

// Records are replaced whole: readers on other threads only ever see complete records,
// and a record handed out never changes.
TEST_F(SignInTest, UserRecordIsSwappedWhole) {
  StartAll();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  auto reader = [&] {
    while (!stop) {
      // Null is allowed, as the record is empty between a logout and the next login. A present
      // record must have a uid and a token that belong together: for uid "u1" the token has to
      // start with "idtoken.u1.", so a uid from one sign-in beside a token from another counts as
      // torn.
      if (auto info = api_->GetUserInfo()) {
        if (!info->uid || !info->token || info->token->find("idtoken." + *info->uid + ".") != 0) ++torn;
      }
    }
  };
  std::thread a(reader), b(reader);
  std::vector<std::pair<std::shared_ptr<UserInfo>, std::string>> seen;
  for (int i = 0; i < 10; ++i) {
    Facade().login("Anonymously", "");
    Settle();
    auto info = api_->GetUserInfo();
    ASSERT_TRUE(info);
    // Stores the text next to the pointer so the loop at the end can tell whether a record was
    // altered after being handed out.
    seen.emplace_back(info, *info->uid + "|" + *info->token);
    Facade().logout();
    Settle();
  }
  // Must come before the joins, because the readers loop until they see it. The counter is read
  // only after both threads have ended.
  stop = true;
  a.join();
  b.join();
  EXPECT_EQ(torn, 0);
  for (const auto& [info, text] : seen) EXPECT_EQ(*info->uid + "|" + *info->token, text);
  // Guards the check above: if one object were reused for every sign-in, there would be no
  // replacement to observe.
  EXPECT_NE(seen.front().first, seen.back().first);
}

}  // namespace
}  // namespace kvl::test
