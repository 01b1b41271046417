/*
 * Builds X.509 certificates in memory with OpenSSL and runs a one-thread TLS endpoint that
 * presents one of them to real clients. A test creates the PKI, issues a certificate and hands it
 * to the server with the PKI's key, which fits whatever certificate was issued; clients get their
 * trust from the CA written out as PEM. The server is listening before its constructor returns,
 * and its destructor wakes the thread through a pipe and joins it. A failed handshake or request
 * just drops that connection.
 */
#pragma once
// Test certificates made on the fly and a loopback HTTPS server that answers every
// request with "<method> <target>\n<body>".  For tests only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace kvl::testing {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using CertPtr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

inline void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

// Days from now.
struct Validity {
  long fromDays = -1;
  long toDays = 30;
};

// A test CA and the server certificates it (or nobody) signs.  One P-256 key serves all.
class TestPki {
 public:
  TestPki() : key_(EVP_EC_gen("P-256")) {
    Require(key_ != nullptr, "key");
    ca_ = Make("Test Root CA", nullptr, {-1, 3650});
    // Extensions go in before X509_sign because the signature covers them. The CA is its own
    // issuer here, and "hash" derives the key identifier from the public key that Make has already
    // set.
    Extend(ca_.get(), ca_.get(), NID_basic_constraints, "critical,CA:TRUE");
    Extend(ca_.get(), ca_.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    Extend(ca_.get(), ca_.get(), NID_subject_key_identifier, "hash");
    Require(X509_sign(ca_.get(), key_.get(), EVP_sha256()) > 0, "sign CA");
  }

  // A server certificate for `altNames` ("IP:127.0.0.1,DNS:localhost"), signed by the CA
  // or, with selfSigned, by itself.
  CertPtr Issue(const std::string& commonName, const std::string& altNames, Validity validity = {},
                bool selfSigned = false) const {
    CertPtr cert = Make(commonName, selfSigned ? nullptr : ca_.get(), validity);
    X509* issuer = selfSigned ? cert.get() : ca_.get();
    Extend(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
    Extend(cert.get(), issuer, NID_subject_alt_name, altNames.c_str());
    Extend(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
    Require(X509_sign(cert.get(), key_.get(), EVP_sha256()) > 0, "sign");
    return cert;
  }

  EVP_PKEY* key() const { return key_.get(); }

  void WriteCaPem(const std::string& path) const {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "w"), std::fclose);
    Require(f && PEM_write_X509(f.get(), ca_.get()) == 1, "write CA");
  }

 private:
  CertPtr Make(const std::string& commonName, X509* issuer, Validity validity) const {
    CertPtr cert(X509_new());
    // Version numbers are stored minus one, so 2 means X.509 v3, the version that allows
    // extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial_);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), validity.fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validity.toDays * 86400);
    X509_set_pubkey(cert.get(), key_.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // The subject must be complete by now: with no issuer given it is copied as the issuer name,
    // which makes the certificate self-issued.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer ? issuer : cert.get()));
    return cert;
  }

  static void Extend(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Require(ext != nullptr, "extension");
    // X509_add_ext stores a copy, appended because of the -1, so the extension made here is still
    // ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  KeyPtr key_;
  CertPtr ca_;
  // Counts up in the const Make, so the CA gets serial 1 and the first issued certificate 2;
  // certificates under one issuer name must not share a serial.
  mutable long serial_ = 0;
};

// Serves HTTPS on 127.0.0.1 (a free port) with one certificate, one connection at a
// time, until destroyed.
class TlsTestServer {
 public:
  TlsTestServer(X509* cert, EVP_PKEY* key) : ctx_(SSL_CTX_new(TLS_server_method())) {
    Require(ctx_ && SSL_CTX_use_certificate(ctx_, cert) == 1 && SSL_CTX_use_PrivateKey(ctx_, key) == 1, "server ctx");
    Listen();
    Require(::pipe(stop_) == 0, "pipe");
    thread_ = std::thread([this] { Serve(); });
  }
  ~TlsTestServer() {
    // The byte makes poll return in Serve. A request being answered is finished first, and the
    // descriptors and context may go only after the join because the thread uses them.
    char c = 0;
    (void)!::write(stop_[1], &c, 1);
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
    ::close(listen_);
    SSL_CTX_free(ctx_);
  }
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& host = "127.0.0.1", const std::string& path = "/") const {
    return "https://" + host + ":" + std::to_string(port_) + path;
  }

 private:
  void Listen() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 lets the system choose a free port, and getsockname reads back which. Connections
    // queue from listen on, so a client may connect before the thread first polls.
    Require(listen_ >= 0 && ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                ::listen(listen_, 8) == 0 && ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) == 0,
            "listen");
    port_ = ntohs(addr.sin_port);
  }

  void Serve() {
    while (true) {
      pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      // Checked before the listening socket, so a waiting connection cannot delay shutdown.
      if (fds[1].revents) return;
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) Answer(fd);
    }
  }

  // A stalled client must not hang the test run.
  static void GuardReads(int fd) {
    // Ten seconds for each receive, not for the whole request; on expiry SSL_accept or SSL_read
    // fails and Answer closes the connection.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }

  void Answer(int fd) {
    GuardReads(fd);
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    std::string request;
    if (SSL_accept(ssl) == 1 && ReadRequest(ssl, request)) {
      std::string body = Echo(request);
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
      SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
      SSL_shutdown(ssl);
    }
    // The error queue belongs to the thread, which goes on to serve other connections, so a failed
    // handshake's entries must not stay in it.
    ERR_clear_error();
    SSL_free(ssl);
    ::close(fd);
  }

  static std::size_t ContentLength(const std::string& head) {
    for (const char* name : {"Content-Length:", "content-length:"}) {
      std::size_t at = head.find(name);
      if (at != std::string::npos) return std::stoul(head.substr(at + std::string(name).size()));
    }
    return 0;
  }

  static bool ReadRequest(SSL* ssl, std::string& request) {
    char buf[4096];
    std::size_t headEnd;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) return false;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // The 4 is the length of the blank line's "\r\n\r\n". With headEnd 100 and a content length of
    // 20 the request is whole at 124 bytes, some of which may have come with the headers.
    std::size_t total = headEnd + 4 + ContentLength(request.substr(0, headEnd));
    while (request.size() < total) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) return false;
      request.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  // "<method> <target>\n<body>"
  static std::string Echo(const std::string& request) {
    std::size_t lineEnd = request.find("\r\n");
    std::string line = request.substr(0, lineEnd);
    // Cutting at the last space drops the version: "GET /status?x=1 HTTP/1.1" becomes "GET
    // /status?x=1".
    std::string methodAndTarget = line.substr(0, line.rfind(' '));
    return methodAndTarget + "\n" + request.substr(request.find("\r\n\r\n") + 4);
  }

  SSL_CTX* ctx_;
  int listen_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace kvl::testing
