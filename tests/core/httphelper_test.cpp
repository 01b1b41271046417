/*
 * Tests the server certificate check of HttpHelper as a plain function, as something a component
 * installs, and over TLS connections to a local server. Adding the component registers the check
 * in a list that belongs to the process, and destroying the component does not take it out again.
 * Counts are therefore compared with a starting value and not with fixed numbers.
 */
#include "core/HttpHelper.h"

#include <gtest/gtest.h>

#include "platform/base/TlsTestServer.h"
#include "platform/engine/Engine.h"
#include "support/TempDir.h"

namespace kvl {
namespace {

using kvl::testing::TestPki;
using kvl::testing::TlsTestServer;

TEST(HttpHelper, AcceptsOnlyCertificatesWithoutPolicyErrors) {
  // The errors are bit flags that can be combined, and acceptance requires that no bit is set.
  struct Case {
    unsigned errors;
    bool accepted;
  } cases[] = {
      {base::SslPolicyNone, true},
      {base::RemoteCertificateNotAvailable, false},
      {base::RemoteCertificateNameMismatch, false},
      {base::RemoteCertificateChainErrors, false},
      {base::RemoteCertificateNameMismatch | base::RemoteCertificateChainErrors, false},
  };
  for (const Case& c : cases) {
    base::ServerCertificate cert;
    cert.policyErrors = c.errors;
    EXPECT_EQ(HttpHelper::CheckServerCertificate(cert), c.accepted) << c.errors;
  }
}

TEST(HttpHelper, EachComponentInstallsItsCheckForGood) {
  engine::Player player(engine::PlayerOptions{.virtualClock = true});
  auto singleton = engine::GameObject::Create("Singleton");
  // Checks installed by earlier tests in this process are still counted, hence the relative
  // comparisons.
  std::size_t before = base::certificateCheckCount();
  auto first = singleton->AddComponent<HttpHelper>();
  EXPECT_EQ(HttpHelper::Instance(), first);
  EXPECT_EQ(base::certificateCheckCount(), before + 1);
  auto second = singleton->AddComponent<HttpHelper>();
  // The newest component becomes the instance, yet the check of the first one stays registered,
  // which gives before + 2.
  EXPECT_EQ(HttpHelper::Instance(), second);
  EXPECT_EQ(base::certificateCheckCount(), before + 2);

  engine::Object::DestroyImmediate(singleton);
  EXPECT_FALSE(engine::Object::IsAlive(HttpHelper::Instance()));  // reads as destroyed
  EXPECT_EQ(base::certificateCheckCount(), before + 2);
}

TEST(HttpHelper, InstalledCheckPassesTrustedServersAndRefusesBadCertificates) {
  const test::TempDir tmp("kvl-httphelper");
  const std::string& dir = tmp.path();
  TestPki pki;
  pki.WriteCaPem(dir + "/ca.pem");
  // The test's own CA is the trust root here, so a certificate it issued can fail through its
  // dates or its host name alone.
  base::HttpsOptions trusting{dir + "/ca.pem"};
  engine::Player player(engine::PlayerOptions{.virtualClock = true});
  engine::GameObject::Create("Singleton")->AddComponent<HttpHelper>();

  // The number pairs give the validity relative to now: {-30, -1} has already ended and {2, 30}
  // has not begun. The final `true` asks for a self-signed certificate.
  struct Case {
    const char* name;
    kvl::testing::CertPtr cert;
    bool fetched;
  } cases[] = {
      {"trusted", pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost"), true},
      {"self-signed", pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost", {}, true), false},
      {"expired", pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost", {-30, -1}), false},
      {"not yet valid", pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost", {2, 30}), false},
      {"wrong host", pki.Issue("other.example", "DNS:other.example"), false},
  };
  for (const Case& c : cases) {
    // Built anew in each round, as a server presents one certificate.
    TlsTestServer server(c.cert.get(), pki.key());
    if (c.fetched) {
      EXPECT_EQ(base::HttpsGet(server.Url(), trusting).status, 200) << c.name;
      continue;
    }
    try {
      base::HttpsGet(server.Url(), trusting);
      ADD_FAILURE() << c.name << " fetched";
    } catch (const base::HttpsError& e) {
      // Another kind of failure, such as a refused connection, must not pass for a rejected
      // certificate.
      EXPECT_TRUE(e.certificateRejected()) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kvl
