#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/base/Files.h"
#include "platform/engine/Player.h"
#include "platform/sdk/AuthService.h"
#include "platform/sdk/Kept.h"
#include "support/TempDir.h"

namespace kvl::sdk {
namespace {

class AuthStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    Workers::WaitIdle();
    FakeAuth::Reset();
  }
  void TearDown() override { Workers::WaitIdle(); }

  // Counts both notifications and notes what the handlers saw.
  void Listen(const std::shared_ptr<AuthService>& auth) {
    auth->AddStateChanged([this](AuthService* sender, const AuthEventArgs&) {
      std::lock_guard lock(m_);
      notes_.push_back(std::string("state:") + (sender->CurrentUser() ? sender->CurrentUser()->UserId() : "none"));
    });
    auth->AddIdTokenChanged([this](AuthService*, const AuthEventArgs&) {
      std::lock_guard lock(m_);
      notes_.push_back("token");
    });
  }
  std::vector<std::string> Notes() {
    std::lock_guard lock(m_);
    return std::exchange(notes_, {});
  }
  template <class T>
  static Task<T> Wait(Task<T> t) {
    Workers::WaitIdle();
    return t;
  }

  engine::Player player_{engine::PlayerOptions{.virtualClock = true}};
  std::mutex m_;
  std::vector<std::string> notes_;
};

TEST_F(AuthStandIn, AKeptSignInIsAnnouncedToNewHandlers) {
  const std::string uid = FakeAuth::RestoreUser(false);
  auto auth = AuthService::DefaultInstance();
  ASSERT_TRUE(auth->CurrentUser());
  EXPECT_EQ(auth->CurrentUser()->UserId(), uid);
  EXPECT_FALSE(auth->CurrentUser()->IsAnonymous());
  Listen(auth);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"state:" + uid, "token"}));
  auth->SignOut();
  EXPECT_EQ(Notes(), (std::vector<std::string>{"state:none", "token"}));
  EXPECT_EQ(auth, AuthService::DefaultInstance());
}

TEST_F(AuthStandIn, LinkingMakesTheUserPermanentOnce) {
  auto auth = AuthService::DefaultInstance();
  Listen(auth);
  auto user = Wait(auth->SignInAnonymouslyAsync()).Result();
  EXPECT_TRUE(user->IsAnonymous());
  EXPECT_EQ(Notes(), (std::vector<std::string>{"state:" + user->UserId(), "token"}));

  const Credential google = Credential::FromGoogleIdToken("id-token", "");
  EXPECT_EQ(Wait(user->LinkWithCredentialAsync(google)).Result(), user);
  EXPECT_FALSE(user->IsAnonymous());
  EXPECT_EQ(Notes(), std::vector<std::string>{"token"});  // same user: no state change

  auto again = Wait(user->LinkWithCredentialAsync(google));
  ASSERT_TRUE(again.IsFaulted());
  EXPECT_EQ(again.Exception().errors.at(0).code, AuthError::ProviderAlreadyLinked);
  EXPECT_EQ(AuthErrorName(AuthError::ProviderAlreadyLinked), "ProviderAlreadyLinked");
  EXPECT_EQ(AuthErrorName(999), "999");
}

TEST_F(AuthStandIn, ScriptedAndInvalidSignInsFail) {
  auto auth = AuthService::DefaultInstance();
  auto invalid = Wait(auth->SignInWithCredentialAsync(Credential::FromGoogleIdToken("", "")));
  EXPECT_EQ(invalid.Exception().errors.at(0).code, AuthError::InvalidCredential);
  FakeAuth::Script(AuthOp::SignInAnonymously, Outcome::Cancel());
  EXPECT_TRUE(Wait(auth->SignInAnonymouslyAsync()).IsCanceled());
  EXPECT_EQ(auth->CurrentUser(), nullptr);

  FakeAuth::Script(AuthOp::SignInAnonymously, Outcome::Succeed().Held());
  auto held = Wait(auth->SignInAnonymouslyAsync());
  EXPECT_FALSE(held.IsCompleted());
  EXPECT_EQ(FakeAuth::held(AuthOp::SignInAnonymously), 1u);
  EXPECT_TRUE(FakeAuth::Release(AuthOp::SignInAnonymously));
  EXPECT_TRUE(Wait(held).IsCompletedSuccessfully());
  EXPECT_EQ(auth->CurrentUser(), held.Result());
}

TEST_F(AuthStandIn, EveryTokenFetchGivesANewToken) {
  auto user = Wait(AuthService::DefaultInstance()->SignInAnonymouslyAsync()).Result();
  const std::string a = Wait(user->TokenAsync(false)).Result();
  const std::string b = Wait(user->TokenAsync(false)).Result();
  EXPECT_NE(a, b);
  EXPECT_EQ(FakeAuth::tokensIssued(), (std::vector<std::string>{a, b}));
}

// Runs are simulated with ForgetRun: the in-memory service goes, the kept folder stays.
TEST_F(AuthStandIn, TheSignInIsKeptAcrossRunsWithoutItsToken) {
  test::TempDir dir("kvl-auth");
  Kept::set_folder(dir.path());
  auto auth = AuthService::DefaultInstance();
  auto user = Wait(auth->SignInAnonymouslyAsync()).Result();
  const std::string token = Wait(user->TokenAsync(false)).Result();
  EXPECT_EQ(base::ReadFile(dir / "auth.json").find(token), std::string::npos);
  Wait(user->LinkWithCredentialAsync(Credential::FromGoogleIdToken("google-token", "")));

  FakeAuth::ForgetRun();
  auto next = AuthService::DefaultInstance();
  ASSERT_NE(next, auth);
  ASSERT_TRUE(next->CurrentUser());
  EXPECT_EQ(next->CurrentUser()->UserId(), user->UserId());
  EXPECT_FALSE(next->CurrentUser()->IsAnonymous());
  // New users never take the kept user's id.
  next->SignOut();
  EXPECT_NE(Wait(next->SignInAnonymouslyAsync()).Result()->UserId(), user->UserId());
  next->SignOut();

  FakeAuth::ForgetRun();
  EXPECT_FALSE(AuthService::DefaultInstance()->CurrentUser());
  FakeAuth::Reset();
  Kept::set_folder("");
}

}  // namespace
}  // namespace kvl::sdk
