#pragma once
// Web requests: GET and form POST, sent on a worker and polled from the main thread.
// URLs: "https://..." through the base HTTPS client (with its certificate checks);
// "file://PATH" and plain paths are read from disk; "jar:file://PACKAGE!/ENTRY" reads one
// entry of a zip package (an installed app's own assets).  Any other scheme fails: plain
// http is never used, so nothing a request carries travels in the clear.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kvl::engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, Form form);

  // Starts the transfer on a worker; a second call does nothing.
  void SendWebRequest();
  // Forgets the result; a transfer still running finishes unseen.
  void Dispose();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  // Valid once done: empty on success.
  std::string error() const;
  long responseCode() const;
  std::vector<uint8_t> data() const;  // the downloaded bytes
  std::string text() const;

 private:
  WebRequest(std::string url, std::string method, Form form);
  void Run();

  std::string url_, method_;
  Form form_;
  std::atomic<bool> started_{false}, done_{false};
  mutable std::mutex mutex_;
  std::string error_;
  long code_ = 0;
  std::vector<uint8_t> data_;
};

}  // namespace kvl::engine
