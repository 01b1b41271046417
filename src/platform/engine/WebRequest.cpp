#include "platform/engine/WebRequest.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/base/Https.h"
#include "platform/base/ThreadPool.h"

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

constexpr const char* kJarScheme = "jar:file://";

// "jar:file://PACKAGE!/ENTRY": one entry of a zip package, as an installed app reads its own assets.
std::vector<uint8_t> ReadJarEntry(const std::string& url) {
  const std::string rest = url.substr(std::strlen(kJarScheme));
  const std::size_t bang = rest.find("!/");
  if (bang == std::string::npos || bang == 0 || bang + 2 == rest.size())
    throw std::runtime_error("Malformed jar URL: " + url);
  const std::string package = rest.substr(0, bang), entry = rest.substr(bang + 2);
  std::ifstream probe(package, std::ios::binary);
  if (!probe) throw std::runtime_error("Cannot open " + package + ": " + std::strerror(errno));
  probe.close();
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK)
    throw std::runtime_error("Cannot read package " + package + ": " + archive_error_string(a.get()));
  archive_entry* e = nullptr;
  int rc;
  while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    if (entry != archive_entry_pathname(e)) continue;
    std::vector<uint8_t> bytes;
    uint8_t buf[64 * 1024];
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    if (n < 0) throw std::runtime_error("Cannot read " + entry + " in " + package + ": " + archive_error_string(a.get()));
    return bytes;
  }
  if (rc != ARCHIVE_EOF)
    throw std::runtime_error("Cannot read package " + package + ": " + archive_error_string(a.get()));
  throw std::runtime_error("Cannot find " + entry + " in " + package);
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
  base::ThreadPool::Default().Post([self = shared_from_this()] { self->Run(); });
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
    } else if (StartsWith(url_, kJarScheme)) {
      data = ReadJarEntry(url_);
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
