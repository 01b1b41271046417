#pragma once
// The handler objects of a web request.  Requests themselves are WebRequest
// (platform/engine/WebRequest.h), which buffers every download.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneManager.h"
#include "platform/engine/WebRequest.h"

namespace kvl::engine::standin {

class UploadHandler {
 public:
  virtual ~UploadHandler() = default;
  std::vector<std::uint8_t> data;
  std::string contentType = "application/octet-stream";
};

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  std::vector<std::uint8_t> data;
  bool isDone = false;
  std::string text() const { return std::string(data.begin(), data.end()); }
};

class DownloadHandlerBuffer : public DownloadHandler {};

// Accepts nothing by itself: a handler that wants a certificate checks it.
class CertificateHandler {
 public:
  virtual ~CertificateHandler() = default;
  virtual bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData) { return false; }
};

class WebRequestAsyncOperation : public AsyncOperation {
 public:
  explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request = nullptr) : webRequest(std::move(request)) {}
  std::shared_ptr<WebRequest> webRequest;
};

}  // namespace kvl::engine::standin
