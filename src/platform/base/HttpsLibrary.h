#pragma once
// libcurl, and the OpenSSL it was built with, opened at run time instead of linked: with
// libcurl's dependency tree (some thirty libraries) they take the dynamic loader longer than
// the rest of a program together, so they are opened by the first transfer only (a run
// that makes none never pays for them).  HttpsLibrary() loads them once (other callers wait
// for that load) and throws HttpsError saying what is missing.  OpenSSL is taken from libcurl's own dependencies, so the
// SSL_CTX the transfer library hands to a callback is always handled by the same library.
#define CURL_DISABLE_TYPECHECK  // the functions are called through pointers
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// Every function the HTTPS client calls, by its exported name.
#define KVL_HTTPS_FUNCTIONS(X)                                                                             \
  X(curl_global_init) X(curl_version_info) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt)      \
  X(curl_easy_perform) X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_easy_escape) X(curl_free)         \
  X(curl_url) X(curl_url_cleanup) X(curl_url_set) X(curl_url_get)                                          \
  X(OPENSSL_init_crypto) X(SSL_CTX_get_cert_store) X(SSL_CTX_set_cert_verify_callback)                     \
  X(X509_STORE_load_file) X(X509_verify_cert) X(X509_verify_cert_error_string) X(X509_STORE_CTX_get0_cert) \
  X(X509_STORE_CTX_get_error) X(X509_STORE_CTX_set_error) X(X509_get_subject_name) X(X509_get_issuer_name) \
  X(X509_NAME_print_ex) X(i2d_X509) X(X509_check_ip_asc) X(X509_check_host)                                \
  X(BIO_new) X(BIO_s_mem) X(BIO_free) X(BIO_ctrl)

namespace kvl::base {

struct HttpsFunctions {
#define KVL_HTTPS_MEMBER(name) decltype(&::name) name = nullptr;
  KVL_HTTPS_FUNCTIONS(KVL_HTTPS_MEMBER)
#undef KVL_HTTPS_MEMBER
};

// The loaded functions, the transfer library started.  Every call after a failed load
// throws the same HttpsError.
const HttpsFunctions& HttpsLibrary();

}  // namespace kvl::base
