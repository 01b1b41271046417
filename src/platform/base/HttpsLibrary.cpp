#include "platform/base/HttpsLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/Https.h"

#ifndef KVL_CURL_LIBRARY
#define KVL_CURL_LIBRARY "libcurl.so.4"
#endif

namespace kvl::base {

namespace {

[[noreturn]] void Unavailable(const std::string& why) {
  throw HttpsError("HTTPS client unavailable: " + why, CURLE_FAILED_INIT, false);
}

HttpsFunctions Load() {
  void* lib = dlopen(KVL_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!lib) Unavailable(dlerror());
  HttpsFunctions f;
  // Looked up in libcurl and then in its dependencies, OpenSSL among them.
#define KVL_HTTPS_RESOLVE(name)                                                   \
  f.name = reinterpret_cast<decltype(f.name)>(dlsym(lib, #name));                 \
  if (!f.name) Unavailable("no " #name " in " KVL_CURL_LIBRARY " or its libraries");
  KVL_HTTPS_FUNCTIONS(KVL_HTTPS_RESOLVE)
#undef KVL_HTTPS_RESOLVE
  // The callbacks take the handshake's SSL_CTX and X509_STORE_CTX as OpenSSL's.
  const curl_version_info_data* version = f.curl_version_info(CURLVERSION_NOW);
  if (!version->ssl_version || std::string_view(version->ssl_version).substr(0, 8) != "OpenSSL/")
    Unavailable(std::string(KVL_CURL_LIBRARY) + " is not built with OpenSSL (" +
                (version->ssl_version ? version->ssl_version : "no TLS") + ")");
  // No exit-time clean-up: a transfer abandoned at quit may still be unwinding then.
  f.OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
  if (f.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw HttpsError("HTTPS client start failed", -1, false);
  return f;
}

struct Loaded {
  std::mutex m;
  std::condition_variable done;
  bool started = false;
  bool finished = false;
  HttpsFunctions functions;
  std::string error;  // the load's HttpsError text, empty on success
  int errorCode = 0;
};

Loaded& State() {
  static Loaded* state = new Loaded;  // never destroyed: transfers may run at exit
  return *state;
}

void RunLoad() {
  HttpsFunctions f;
  std::string error;
  int code = 0;
  try {
    f = Load();
  } catch (const HttpsError& e) {
    error = e.what();
    code = e.code();
  }
  Loaded& s = State();
  std::lock_guard lock(s.m);
  s.functions = f;
  s.error = std::move(error);
  s.errorCode = code;
  s.finished = true;
  s.done.notify_all();
}

}  // namespace

const HttpsFunctions& HttpsLibrary() {
  Loaded& s = State();
  std::unique_lock lock(s.m);
  if (!s.started) {
    s.started = true;
    lock.unlock();
    RunLoad();
    lock.lock();
  }
  s.done.wait(lock, [&] { return s.finished; });
  if (!s.error.empty()) throw HttpsError(s.error, s.errorCode, false);
  return s.functions;
}

}  // namespace kvl::base
