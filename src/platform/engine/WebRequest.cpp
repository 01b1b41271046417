#include "platform/engine/WebRequest.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/base/Https.h"
#include "platform/base/ThreadPool.h"
#include "platform/engine/PackageFile.h"

namespace kvl::engine {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::vector<uint8_t> ReadLocal(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read " + path);
  return bytes;
}

}  // namespace

WebRequest::WebRequest(std::string url, std::string method, Form form)
    : url_(std::move(url)), method_(std::move(method)), form_(std::move(form)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "GET", {}));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, Form form) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "POST", std::move(form)));
}

void WebRequest::SendWebRequest() {
  if (started_.exchange(true)) return;
  // An HTTPS transfer counts as running from now, so a quit waits for it to reach a worker.
  auto inFlight = StartsWith(url_, "https://") ? std::make_shared<base::TransferInFlight>() : nullptr;
  base::ThreadPool::Default().Post([self = shared_from_this(), inFlight] { self->Run(); });
}

void WebRequest::Run() {
  std::string error;
  long code = 0;
  std::vector<uint8_t> data;
  try {
    if (StartsWith(url_, "https://")) {
      base::HttpResponse r = method_ == "POST" ? base::HttpsPostForm(url_, form_) : base::HttpsGet(url_);
      code = r.status;
      data.assign(r.body.begin(), r.body.end());
      if (code >= 400) error = "HTTP/1.1 " + std::to_string(code);
    } else if (IsPackageUrl(url_)) {
      data = ReadPackageEntry(url_);
      code = 200;
    } else if (StartsWith(url_, "file://")) {
      data = ReadLocal(url_.substr(7));
      code = 200;
    } else if (url_.find("://") == std::string::npos) {
      data = ReadLocal(url_);
      code = 200;
    } else {
      error = "Unsupported protocol: " + url_.substr(0, url_.find("://"));
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    code_ = code;
    data_ = std::move(data);
  }
  done_.store(true, std::memory_order_release);
}

void WebRequest::Dispose() {
  std::lock_guard lock(mutex_);
  data_.clear();
  data_.shrink_to_fit();
}

std::string WebRequest::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

long WebRequest::responseCode() const {
  std::lock_guard lock(mutex_);
  return code_;
}

std::vector<uint8_t> WebRequest::data() const {
  std::lock_guard lock(mutex_);
  return data_;
}

std::string WebRequest::text() const {
  std::lock_guard lock(mutex_);
  return {data_.begin(), data_.end()};
}

}  // namespace kvl::engine
