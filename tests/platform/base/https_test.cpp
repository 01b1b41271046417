/*
 * Runs HTTPS transfers against loopback servers to pin down when a certificate is accepted and how
 * failures surface. The suite shares one test CA, written to a PEM file that a test trusts through
 * its options or KVL_CA_FILE; most tests issue the certificates they need and start their own
 * servers. Certificate checks, the environment variable and the quit state outlive a single
 * transfer, so scoped objects or an explicit resume undo them before the next test.
 */
#include "platform/base/Https.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/TlsTestServer.h"
#include "support/SilentListener.h"
#include "support/TempDir.h"

namespace kvl::base {
namespace {

using kvl::testing::TestPki;
using kvl::testing::TlsTestServer;

// Installs a check for the scope's length.
class ScopedCheck {
 public:
  // The id from installation names exactly this check for removal; a copy would remove the same id
  // twice, hence no copying.
  explicit ScopedCheck(CertificateCheck check) : id_(AddCertificateCheck(std::move(check))) {}
  ~ScopedCheck() { RemoveCertificateCheck(id_); }
  ScopedCheck(const ScopedCheck&) = delete;
  ScopedCheck& operator=(const ScopedCheck&) = delete;

 private:
  CertificateCheckId id_;
};

// One PKI for the whole suite: a trusted root written to a temporary file.
class HttpsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvl::test::TempDir("kvl-https");
    pki_ = new TestPki;
    pki_->WriteCaPem(*dir_ / "ca.pem");
  }
  static void TearDownTestSuite() {
    delete pki_;
    delete dir_;
  }
  HttpsOptions Trusting() const { return {*dir_ / "ca.pem"}; }
  // A check that answers `accept` and remembers what it saw.
  CertificateCheck Recording(bool accept) {
    return [this, accept](const ServerCertificate& c) {
      seen_ = c;
      return accept;
    };
  }

  static TestPki* pki_;
  static kvl::test::TempDir* dir_;
  std::optional<ServerCertificate> seen_;
};

TestPki* HttpsTest::pki_ = nullptr;
kvl::test::TempDir* HttpsTest::dir_ = nullptr;

enum class Kind { Trusted, SelfSigned, Expired, WrongHost };

// Each kind other than Trusted breaks one thing: SelfSigned has no trusted issuer, Expired ended a
// day ago though the CA signed it, and WrongHost is signed and current but names a host the tests
// do not ask for.
kvl::testing::CertPtr Make(const TestPki& pki, Kind kind) {
  switch (kind) {
    case Kind::Trusted: return pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost");
    case Kind::SelfSigned: return pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost", {}, true);
    case Kind::Expired: return pki.Issue("localhost", "IP:127.0.0.1,DNS:localhost", {-30, -1});
    case Kind::WrongHost: return pki.Issue("other.example", "DNS:other.example");
  }
  return nullptr;
}

// The check runs even when standard validation has failed and is told why through policyErrors,
// but its acceptance cannot rescue such a certificate. The last three rows show this: the check
// says yes and the transfer still fails.
TEST_F(HttpsTest, InstalledCheckDecidesOnlyAfterStandardValidationPasses) {
  struct Case {
    const char* name;
    Kind kind;
    bool checkAccepts;
    bool fetched;
    unsigned policySeen;
  } cases[] = {
      {"trusted, check accepts", Kind::Trusted, true, true, SslPolicyNone},
      {"trusted, check rejects", Kind::Trusted, false, false, SslPolicyNone},
      {"self-signed, check accepts", Kind::SelfSigned, true, false, RemoteCertificateChainErrors},
      {"expired, check accepts", Kind::Expired, true, false, RemoteCertificateChainErrors},
      {"wrong host, check accepts", Kind::WrongHost, true, false, RemoteCertificateNameMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cert = Make(*pki_, c.kind);
    TlsTestServer server(cert.get(), pki_->key());
    ScopedCheck check(Recording(c.checkAccepts));
    seen_.reset();
    if (c.fetched) {
      HttpResponse r = HttpsGet(server.Url("127.0.0.1", "/status?x=1"), Trusting());
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.body, "GET /status?x=1\n");
    } else {
      try {
        HttpsGet(server.Url(), Trusting());
        ADD_FAILURE() << "fetched";
      } catch (const HttpsError& e) {
        EXPECT_TRUE(e.certificateRejected()) << e.what();
      }
    }
    ASSERT_TRUE(seen_.has_value());
    EXPECT_EQ(seen_->policyErrors, c.policySeen);
    EXPECT_EQ(seen_->host, "127.0.0.1");
    EXPECT_THAT(seen_->subject, ::testing::HasSubstr(c.kind == Kind::WrongHost ? "other.example" : "localhost"));
    EXPECT_FALSE(seen_->der.empty());
    // A wrong host leaves chainError empty, since the chain itself is sound.
    EXPECT_EQ(seen_->chainError.empty(), c.policySeen != RemoteCertificateChainErrors);
  }
}

TEST_F(HttpsTest, WithoutChecksStandardValidationStillRuns) {
  // A check left over from another test would make this one prove nothing about the default.
  ASSERT_EQ(certificateCheckCount(), 0u);
  auto good = Make(*pki_, Kind::Trusted);
  TlsTestServer server(good.get(), pki_->key());
  EXPECT_EQ(HttpsGet(server.Url("localhost"), Trusting()).status, 200);
  // Without our root the same server is untrusted.
  EXPECT_THROW(HttpsGet(server.Url()), HttpsError);
}

// Sets KVL_CA_FILE for the scope's length.
class ScopedExtraCa {
 public:
  explicit ScopedExtraCa(const std::string& file) { setenv("KVL_CA_FILE", file.c_str(), 1); }
  ~ScopedExtraCa() { unsetenv("KVL_CA_FILE"); }
};

TEST_F(HttpsTest, ExtraTrustedRootsAddToTheSystemOnesWithoutLooseningChecks) {
  auto good = Make(*pki_, Kind::Trusted);
  TlsTestServer server(good.get(), pki_->key());
  auto selfSigned = Make(*pki_, Kind::SelfSigned);
  TlsTestServer stranger(selfSigned.get(), pki_->key());
  auto wrongHost = Make(*pki_, Kind::WrongHost);
  TlsTestServer elsewhere(wrongHost.get(), pki_->key());
  {
    ScopedExtraCa extra(*dir_ / "ca.pem");
    EXPECT_EQ(HttpsGet(server.Url()).status, 200);
    EXPECT_THROW(HttpsGet(stranger.Url()), HttpsError);
    EXPECT_THROW(HttpsGet(elsewhere.Url()), HttpsError);
  }
  {
    // A missing extra file fails the transfer even though the options alone would trust this
    // server, and it does not count as a rejected certificate.
    ScopedExtraCa missing(*dir_ / "no-such.pem");
    try {
      HttpsGet(server.Url(), Trusting());
      ADD_FAILURE() << "fetched";
    } catch (const HttpsError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("KVL_CA_FILE"));
      EXPECT_FALSE(e.certificateRejected());
    }
  }
  // With the variable gone the root is no longer trusted, so nothing was remembered from the
  // earlier transfer.
  EXPECT_THROW(HttpsGet(server.Url()), HttpsError);
}

TEST_F(HttpsTest, EveryCheckMustAcceptInInstallationOrder) {
  std::string order;
  auto named = [&order](char name, bool accept) {
    return [&order, name, accept](const ServerCertificate&) {
      order += name;
      return accept;
    };
  };
  ScopedCheck a(named('a', true));
  // Held by pointer so the middle check can be removed while a and c stay installed.
  auto b = std::make_unique<ScopedCheck>(named('b', false));
  ScopedCheck c(named('c', true));
  auto cert = Make(*pki_, Kind::Trusted);
  TlsTestServer server(cert.get(), pki_->key());
  EXPECT_THROW(HttpsGet(server.Url(), Trusting()), HttpsError);
  EXPECT_EQ(order, "ab");  // the first refusal decides

  b.reset();
  order.clear();
  EXPECT_EQ(HttpsGet(server.Url(), Trusting()).status, 200);
  EXPECT_EQ(order, "ac");
}

TEST_F(HttpsTest, ThrowingCheckRejects) {
  ScopedCheck throwing([](const ServerCertificate&) -> bool { throw std::runtime_error("x"); });
  auto cert = Make(*pki_, Kind::Trusted);
  TlsTestServer server(cert.get(), pki_->key());
  EXPECT_THROW(HttpsGet(server.Url(), Trusting()), HttpsError);
  EXPECT_THROW(AddCertificateCheck({}), std::invalid_argument);
}

TEST_F(HttpsTest, FormPostSendsEncodedFields) {
  auto cert = Make(*pki_, Kind::Trusted);
  TlsTestServer server(cert.get(), pki_->key());
  HttpResponse r = HttpsPostForm(server.Url("127.0.0.1", "/report"),
                                 {{"a&b", "c=d"}, {"text", "中 文"}, {"empty", ""}}, Trusting());
  EXPECT_EQ(r.status, 200);
  // A space is sent as %20, not +, and other text as percent-encoded UTF-8 bytes; an empty value
  // keeps its "=".
  EXPECT_EQ(r.body, "POST /report\na%26b=c%3Dd&text=%E4%B8%AD%20%E6%96%87&empty=");
}

TEST_F(HttpsTest, OnlyHttpsUrlsAreFetched) {
  auto cert = Make(*pki_, Kind::Trusted);
  TlsTestServer server(cert.get(), pki_->key());
  // The http URL uses the live server's port, so a refused connection cannot be the reason for the
  // failure.
  for (std::string url : {"http://127.0.0.1:" + std::to_string(server.port()) + "/", std::string("not a url"),
                          std::string("ftp://127.0.0.1/")}) {
    try {
      HttpsGet(url, Trusting());
      ADD_FAILURE() << url;
    } catch (const HttpsError& e) {
      EXPECT_FALSE(e.certificateRejected()) << url;
    }
  }
}

TEST_F(HttpsTest, OverlongAnswerFails) {
  auto cert = Make(*pki_, Kind::Trusted);
  TlsTestServer server(cert.get(), pki_->key());
  HttpsOptions options = Trusting();
  // The answer "GET /long\n" has 10 bytes, past the limit of 4.
  options.maxBodyBytes = 4;
  EXPECT_THROW(HttpsGet(server.Url("127.0.0.1", "/long"), options), HttpsError);
}

// A server that accepts and never answers holds a transfer for its whole time-out; at quit
// it is abandoned instead, and later transfers fail at once.
TEST_F(HttpsTest, QuitAbandonsATransferThatNeverGetsAnAnswer) {
  const kvl::test::SilentListener listener;
  const std::string url = "https://127.0.0.1:" + listener.Port() + "/report";

  // Written by the transfer thread and read after the join, so it needs no lock.
  std::string failure;
  std::thread transfer([&] {
    try {
      HttpsPostForm(url, {{"errorInfo", "x"}}, Trusting());
    } catch (const HttpsError& e) {
      failure = e.what();
    }
  });
  ASSERT_TRUE(listener.HasPendingConnection(-1));  // the transfer has connected and waits for its answer
  // Comes after the connection is pending, so that a running transfer is cut short and not just a
  // new one refused.
  AbandonTransfers(std::chrono::milliseconds(0));
  transfer.join();
  EXPECT_EQ(failure, "HTTPS request to " + url + " abandoned at quit");
  EXPECT_THAT([&] { HttpsGet(url, Trusting()); },
              ::testing::ThrowsMessage<HttpsError>(::testing::HasSubstr("abandoned at quit")));
  // The quit state outlasts the test; without this, later transfers in the process would fail at
  // once.
  ResumeTransfersForTest();
}

}  // namespace
}  // namespace kvl::base
