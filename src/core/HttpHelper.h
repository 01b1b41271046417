#pragma once
// HttpHelper: the scene component on "Singleton" that installs the process-wide
// server-certificate check of the HTTPS client.  Main thread.
#include <atomic>
#include <memory>

#include "platform/base/Https.h"
#include "platform/engine/Component.h"

namespace kvl {

class HttpHelper : public engine::ScriptComponent {
 public:
  // Stores itself as Instance() and installs CheckServerCertificate after every check
  // installed before.  The check stays installed for the whole process.
  HttpHelper();
  ~HttpHelper() override;

  // The live HttpHelper, or null before one was created.
  static std::shared_ptr<HttpHelper> Instance();

  // Accepts a server certificate only when the standard validation found nothing wrong.
  static bool CheckServerCertificate(const base::ServerCertificate& certificate);

 private:
  static std::atomic<HttpHelper*> _instance;
};

}  // namespace kvl
