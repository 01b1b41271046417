#include "platform/base/Https.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "platform/base/HttpsLibrary.h"
#include "platform/base/Settings.h"

namespace kvl::base {

// ---- the process-wide check list ----

namespace {

struct CheckList {
  std::mutex m;
  std::vector<std::pair<CertificateCheckId, std::shared_ptr<const CertificateCheck>>> checks;
  CertificateCheckId nextId = 1;
};

CheckList& Checks() {
  static CheckList* list = new CheckList;  // never destroyed: transfers may run at exit
  return *list;
}

// Runs every check on a snapshot, outside the lock, in installation order.
bool AllChecksAccept(const ServerCertificate& cert) {
  std::vector<std::shared_ptr<const CertificateCheck>> snapshot;
  {
    std::lock_guard lock(Checks().m);
    for (const auto& [id, check] : Checks().checks) snapshot.push_back(check);
  }
  for (const auto& check : snapshot) {
    try {
      if (!(*check)(cert)) return false;
    } catch (...) {
      return false;
    }
  }
  return true;
}

}  // namespace

CertificateCheckId AddCertificateCheck(CertificateCheck check) {
  if (!check) throw std::invalid_argument("AddCertificateCheck: empty check");
  std::lock_guard lock(Checks().m);
  CertificateCheckId id = Checks().nextId++;
  Checks().checks.emplace_back(id, std::make_shared<const CertificateCheck>(std::move(check)));
  return id;
}

void RemoveCertificateCheck(CertificateCheckId id) {
  std::lock_guard lock(Checks().m);
  std::erase_if(Checks().checks, [id](const auto& entry) { return entry.first == id; });
}

std::size_t certificateCheckCount() {
  std::lock_guard lock(Checks().m);
  return Checks().checks.size();
}

// ---- certificate verification during the handshake ----

namespace {

struct Transfer {
  std::string host;  // without IPv6 brackets
  bool rejected = false;
  std::string body;
  std::size_t maxBody = 0;
  bool bodyTooLong = false;
  std::string extraCaFile;  // roots trusted besides the configured ones (setting CA_FILE)
  bool extraCaFailed = false;
};

// Callbacks run inside a transfer, when the library is loaded.
const HttpsFunctions& Lib() { return HttpsLibrary(); }

std::string NameLine(const X509_NAME* name) {
  const HttpsFunctions& ssl = Lib();
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(ssl.BIO_new(ssl.BIO_s_mem()), ssl.BIO_free);
  ssl.X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  long n = ssl.BIO_ctrl(bio.get(), BIO_CTRL_INFO, 0, &data);  // BIO_get_mem_data
  return std::string(data, static_cast<std::size_t>(n));
}

bool HostMatches(X509* cert, const std::string& host) {
  if (Lib().X509_check_ip_asc(cert, host.c_str(), 0) == 1) return true;
  return Lib().X509_check_host(cert, host.data(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

ServerCertificate Describe(X509_STORE_CTX* store, const std::string& host, bool chainOk) {
  const HttpsFunctions& ssl = Lib();
  ServerCertificate info;
  info.host = host;
  X509* leaf = ssl.X509_STORE_CTX_get0_cert(store);
  if (!leaf) {
    info.policyErrors = RemoteCertificateNotAvailable;
    return info;
  }
  info.subject = NameLine(ssl.X509_get_subject_name(leaf));
  info.issuer = NameLine(ssl.X509_get_issuer_name(leaf));
  int len = ssl.i2d_X509(leaf, nullptr);
  if (len > 0) {
    info.der.resize(static_cast<std::size_t>(len));
    unsigned char* out = info.der.data();
    ssl.i2d_X509(leaf, &out);
  }
  if (!chainOk) {
    info.policyErrors |= RemoteCertificateChainErrors;
    info.chainError = ssl.X509_verify_cert_error_string(ssl.X509_STORE_CTX_get_error(store));
  }
  if (!HostMatches(leaf, host)) info.policyErrors |= RemoteCertificateNameMismatch;
  return info;
}

// Replaces the library's chain verification with: the same verification, then our host
// check, then every installed check.  The transfer library still checks the host name
// itself after the handshake.
int VerifyServer(X509_STORE_CTX* store, void* arg) {
  auto* transfer = static_cast<Transfer*>(arg);
  bool chainOk = Lib().X509_verify_cert(store) == 1;
  ServerCertificate info = Describe(store, transfer->host, chainOk);
  bool accepted = AllChecksAccept(info) && info.policyErrors == SslPolicyNone;
  if (accepted) return 1;
  if (chainOk) Lib().X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
  transfer->rejected = true;
  return 0;
}

CURLcode SetUpContext(CURL*, void* sslCtx, void* arg) {
  const HttpsFunctions& ssl = Lib();
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  auto* transfer = static_cast<Transfer*>(arg);
  // Runs after the configured roots are loaded: the extra file adds to them.
  if (!transfer->extraCaFile.empty() &&
      ssl.X509_STORE_load_file(ssl.SSL_CTX_get_cert_store(ctx), transfer->extraCaFile.c_str()) != 1) {
    transfer->extraCaFailed = true;
    return CURLE_SSL_CACERT_BADFILE;
  }
  ssl.SSL_CTX_set_cert_verify_callback(ctx, VerifyServer, arg);
  return CURLE_OK;
}

size_t CollectBody(char* data, size_t size, size_t count, void* arg) {
  auto* transfer = static_cast<Transfer*>(arg);
  size_t n = size * count;
  if (transfer->body.size() + n > transfer->maxBody) {
    transfer->bodyTooLong = true;
    return 0;  // aborts the transfer
  }
  transfer->body.append(data, n);
  return n;
}

// ---- transfers running, and their abandonment at quit ----

struct Running {
  std::mutex m;
  std::condition_variable idle;
  int transfers = 0;
  bool abandoned = false;
  std::set<curl_socket_t> sockets;  // every socket a transfer has open
};

Running& Live() {
  static Running* r = new Running;  // never destroyed: transfers may run at exit
  return *r;
}

bool Abandoned() {
  std::lock_guard lock(Live().m);
  return Live().abandoned;
}


curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) {
  std::lock_guard lock(Live().m);
  if (Live().abandoned) return CURL_SOCKET_BAD;
  const curl_socket_t fd = ::socket(address->family, address->socktype, address->protocol);
  if (fd != CURL_SOCKET_BAD) Live().sockets.insert(fd);
  return fd;
}

int CloseSocket(void*, curl_socket_t fd) {
  {
    std::lock_guard lock(Live().m);
    Live().sockets.erase(fd);
  }
  return ::close(fd);
}

// Also ends transfers between socket reads (name look-up, waits).
int CheckAbandoned(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return Abandoned() ? 1 : 0; }

// ---- transfers ----

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

std::string HostOf(const std::string& url) {
  const HttpsFunctions& lib = Lib();
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(lib.curl_url(), lib.curl_url_cleanup);
  char* host = nullptr;
  if (!u || lib.curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      lib.curl_url_get(u.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
    throw HttpsError("not a valid URL: " + url, CURLE_URL_MALFORMAT, false);
  std::string h(host);
  lib.curl_free(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return h;
}

// Whether the system's roots, configured both as one bundle file and as a folder of the same
// certificates named by subject hash, can be taken from the folder alone: a handshake then
// reads only the issuers it looks up instead of parsing every root (some 150) first.
bool SystemRootsInFolder(CURL* curl) {
  char* folder = nullptr;
  if (Lib().curl_easy_getinfo(curl, CURLINFO_CAPATH, &folder) != CURLE_OK || !folder) return false;
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec);
}

// Every option that matters for safety is set here and nowhere else.
void Configure(CURL* curl, const std::string& url, const HttpsOptions& options, Transfer& transfer, char* errors) {
  const HttpsFunctions& lib = Lib();
  auto set = [&](CURLoption option, auto value) {
    CURLcode rc = lib.curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK) throw HttpsError(std::string("HTTPS client set-up: ") + lib.curl_easy_strerror(rc), rc, false);
  };
  set(CURLOPT_ERRORBUFFER, errors);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_TIMEOUT_MS, options.timeoutMs);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  // Resumed sessions skip certificate checks; every connection must run them.
  set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
  set(CURLOPT_SSL_CTX_FUNCTION, SetUpContext);
  set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&transfer));
  if (!options.caFile.empty()) set(CURLOPT_CAINFO, options.caFile.c_str());
  else if (SystemRootsInFolder(curl)) set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(CURLOPT_WRITEFUNCTION, CollectBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  set(CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  set(CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
  set(CURLOPT_XFERINFOFUNCTION, CheckAbandoned);
  set(CURLOPT_NOPROGRESS, 0L);
}

HttpResponse Perform(CURL* curl, Transfer& transfer, const char* errors, const std::string& url) {
  const HttpsFunctions& lib = Lib();
  CURLcode rc = lib.curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    if (Abandoned()) throw HttpsError("HTTPS request to " + url + " abandoned at quit", rc, false);
    std::string detail = *errors ? errors : lib.curl_easy_strerror(rc);
    if (transfer.bodyTooLong) detail = "answer longer than the allowed size";
    if (transfer.extraCaFailed)
      detail = "the extra trusted certificates (KVL_CA_FILE) cannot be read from " + transfer.extraCaFile;
    bool rejected = transfer.rejected || rc == CURLE_PEER_FAILED_VERIFICATION;
    throw HttpsError("HTTPS request to " + url + " failed: " + detail, rc, rejected);
  }
  HttpResponse response;
  lib.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

std::string FormBody(CURL* curl, const std::vector<std::pair<std::string, std::string>>& fields) {
  auto escape = [curl, &lib = Lib()](const std::string& text) {
    std::unique_ptr<char, decltype(&curl_free)> e(
        lib.curl_easy_escape(curl, text.data(), static_cast<int>(text.size())), lib.curl_free);
    if (!e) throw HttpsError("cannot encode form field", CURLE_OUT_OF_MEMORY, false);
    return std::string(e.get());
  };
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += escape(name);
    body += '=';
    body += escape(value);
  }
  return body;
}

template <class Extra>
HttpResponse Request(const std::string& url, const HttpsOptions& options, Extra&& extra) {
  TransferInFlight running;  // also while it waits for the library: a quit's grace covers the wait
  if (Abandoned()) throw HttpsError("HTTPS request to " + url + " abandoned at quit", CURLE_ABORTED_BY_CALLBACK, false);
  const HttpsFunctions& lib = Lib();  // waits for the library, or loads it
  Transfer transfer;
  transfer.host = HostOf(url);
  transfer.maxBody = options.maxBodyBytes;
  transfer.extraCaFile = SettingText("CA_FILE", "");
  Easy curl(lib.curl_easy_init(), lib.curl_easy_cleanup);
  if (!curl) throw HttpsError("HTTPS client: no transfer handle", CURLE_FAILED_INIT, false);
  char errors[CURL_ERROR_SIZE] = {};
  Configure(curl.get(), url, options, transfer, errors);
  extra(curl.get());
  return Perform(curl.get(), transfer, errors, url);
}

}  // namespace

HttpResponse HttpsGet(const std::string& url, const HttpsOptions& options) {
  return Request(url, options, [](CURL*) {});
}

HttpResponse HttpsPostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                           const HttpsOptions& options) {
  return Request(url, options, [&](CURL* curl) {
    std::string body = FormBody(curl, fields);
    Lib().curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Lib().curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  });
}


TransferInFlight::TransferInFlight() {
  std::lock_guard lock(Live().m);
  ++Live().transfers;
}

TransferInFlight::~TransferInFlight() {
  std::lock_guard lock(Live().m);
  if (--Live().transfers == 0) Live().idle.notify_all();
}

void AbandonTransfers(std::chrono::milliseconds grace) {
  Running& r = Live();
  std::unique_lock lock(r.m);
  r.idle.wait_for(lock, grace, [&] { return r.transfers == 0; });
  r.abandoned = true;
  // Wakes every transfer waiting on its socket; it then fails at once.
  for (curl_socket_t fd : r.sockets) ::shutdown(fd, SHUT_RDWR);
}

void ResumeTransfersForTest() {
  std::lock_guard lock(Live().m);
  Live().abandoned = false;
}

}  // namespace kvl::base
