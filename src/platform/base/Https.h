#pragma once
// A small HTTPS client (GET and form POST) with a process-wide list of server-certificate
// checks.  The standard validation (chain to a trusted root, validity period, host name)
// always runs and can never be turned off; every installed check must accept as well.
// The setting CA_FILE (KVL_CA_FILE) names a PEM file of roots trusted in addition to the
// configured ones, e.g. a test server's own certificate; a file that cannot be read fails
// every request.
// Only https URLs are fetched, also on redirects.  Any thread may call these functions.
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvl::base {

// What the standard validation found wrong with a server certificate (bit flags).
enum SslPolicyErrors : unsigned {
  SslPolicyNone = 0,
  RemoteCertificateNotAvailable = 1,
  RemoteCertificateNameMismatch = 2,
  RemoteCertificateChainErrors = 4,
};

struct ServerCertificate {
  std::string host;               // the host name or address the request went to
  std::string subject;            // one-line forms, e.g. "CN = localhost"
  std::string issuer;
  std::vector<std::uint8_t> der;  // the server's own certificate
  unsigned policyErrors = SslPolicyNone;
  std::string chainError;         // the chain failure's reason, empty without one
};

// Returns true to accept.  Runs on the requesting thread during the handshake; a check
// that throws rejects.
using CertificateCheck = std::function<bool(const ServerCertificate&)>;
using CertificateCheckId = std::uint64_t;

// Appends a check after every check installed before.  Throws std::invalid_argument for
// an empty one.
CertificateCheckId AddCertificateCheck(CertificateCheck check);
void RemoveCertificateCheck(CertificateCheckId id);
std::size_t certificateCheckCount();

struct HttpsOptions {
  std::string caFile;                            // trusted roots (PEM); empty: the system's
  long timeoutMs = 30000;                        // whole transfer
  std::size_t maxBodyBytes = 64u * 1024 * 1024;  // a longer answer fails
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

class HttpsError : public std::runtime_error {
 public:
  HttpsError(const std::string& message, int code, bool certificateRejected)
      : std::runtime_error(message), code_(code), certificateRejected_(certificateRejected) {}
  int code() const { return code_; }  // the transfer library's result code
  // The server's certificate failed the standard validation or an installed check.
  bool certificateRejected() const { return certificateRejected_; }

 private:
  int code_;
  bool certificateRejected_;
};

// Quitting: waits until no transfer runs, for at most `grace`, then abandons those still
// running (their requests fail at once with "abandoned at quit"); every transfer started
// afterwards fails the same way.  Nothing holds a quit longer than the grace.
void AbandonTransfers(std::chrono::milliseconds grace);
// Tests: transfers may run again.
void ResumeTransfersForTest();

// Counts a transfer as running for as long as it lives.  A caller that hands the transfer
// to a worker holds one from the moment it asks, so a quit's grace also covers the wait
// for the worker (the request functions count themselves while they run).
class TransferInFlight {
 public:
  TransferInFlight();
  ~TransferInFlight();
  TransferInFlight(const TransferInFlight&) = delete;
  TransferInFlight& operator=(const TransferInFlight&) = delete;
};

// Throws HttpsError when the transfer fails (any HTTP status is a response).
HttpResponse HttpsGet(const std::string& url, const HttpsOptions& options = {});
// Posts the fields as application/x-www-form-urlencoded.
HttpResponse HttpsPostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                           const HttpsOptions& options = {});

}  // namespace kvl::base
