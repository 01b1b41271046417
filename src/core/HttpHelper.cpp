#include "core/HttpHelper.h"

namespace kvl {

std::atomic<HttpHelper*> HttpHelper::_instance{nullptr};

HttpHelper::HttpHelper() {
  _instance.store(this);
  base::AddCertificateCheck(CheckServerCertificate);
}

HttpHelper::~HttpHelper() {
  HttpHelper* self = this;
  _instance.compare_exchange_strong(self, nullptr);
}

std::shared_ptr<HttpHelper> HttpHelper::Instance() {
  HttpHelper* helper = _instance.load();
  return helper ? std::static_pointer_cast<HttpHelper>(helper->weak_from_this().lock()) : nullptr;
}

bool HttpHelper::CheckServerCertificate(const base::ServerCertificate& certificate) {
  return certificate.policyErrors == base::SslPolicyNone;
}

}  // namespace kvl
