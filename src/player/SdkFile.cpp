// `kvlhost --sdk FILE`: what the platform stand-ins do, as one JSON object.  Every key is
// optional; a missing one keeps the stand-in's default (everything succeeds).
//
//   "Anonymously": provider      the anonymous sign-in
//   "GooglePlay":  provider      the sign-in with the Google credential, plus
//       "account": outcome       the account plug-in's sign-in (a failure has a "text")
//       "link":    outcome       linking the anonymous user (a failure has "code", "text")
//   "FaceBook":    provider      accepted; the FaceBook login does nothing
//   "appServices": outcome       the app-services start (a failure has a "text")
//   "store": {"result", "reason", "text"}   the store start; "reason" names an
//                                 initialisation failure reason, "text" is its message
//   "products": {"<product id>": {"result", "reason", "description"}}   every purchase of
//                                 that product; "reason" names a purchase failure reason
//   "voice": [{"callback": name, "args": [...]}]   deliveries at the first voice Poll
//
// provider: {"result": "success" | "cancel" | "fail", "userId", "displayName", "text", "code"}
// outcome:  {"result": "success" | "cancel" | "fail", "text", "code"}
#include "player/SdkFile.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/sdk/AccountSignIn.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/AuthService.h"
#include "platform/sdk/Kept.h"
#include "platform/sdk/Store.h"
#include "platform/sdk/standin_callbacks/Voice.h"
#include "services/ApiManager.h"

namespace kvl::player {

namespace {

using json = nlohmann::json;
using sdk::Outcome;

class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw SdkFileError("--sdk " + file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // `j` must be an object whose keys are all among `keys`.
  void Keys(const json& j, const std::string& where, std::initializer_list<const char*> keys) const {
    if (!j.is_object()) Fail(where, "must be an object");
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) Fail(where, "unknown key \"" + key + "\"");
    }
  }
  std::optional<std::string> Text(const json& j, const char* key, const std::string& where) const {
    if (!j.contains(key)) return std::nullopt;
    if (!j[key].is_string()) Fail(where + "." + key, "must be a text");
    return j[key].get<std::string>();
  }
  std::optional<int> Int(const json& j, const char* key, const std::string& where) const {
    if (!j.contains(key)) return std::nullopt;
    if (!j[key].is_number_integer()) Fail(where + "." + key, "must be an integer");
    return j[key].get<int>();
  }
  // "success", "cancel" or "fail" (success when missing), with `allowed` of them.
  std::string Result(const json& j, const std::string& where, std::initializer_list<const char*> allowed) const {
    const std::string r = Text(j, "result", where).value_or("success");
    for (const char* a : allowed)
      if (r == a) return r;
    Fail(where + ".result", "must be one of success, cancel, fail (as the step allows), not \"" + r + "\"");
  }

  // A service outcome: a failure carries one error with the text and, when given, the code.
  Outcome ServiceOutcome(const json& j, const std::string& where) const {
    const std::string r = Result(j, where, {"success", "cancel", "fail"});
    if (r == "success") return Outcome::Succeed();
    if (r == "cancel") return Outcome::Cancel();
    const std::string text = Text(j, "text", where).value_or("The operation failed.");
    if (auto code = Int(j, "code", where)) return Outcome::FailWithCode(*code, text);
    return Outcome::FailWithoutCode(text);
  }

 private:
  std::string file_;
};

void Provider(const Reader& r, const json& j, const std::string& name) {
  const bool google = name == "GooglePlay" || name == "FaceBook";
  if (google) {
    r.Keys(j, name, {"result", "userId", "displayName", "text", "code", "account", "link"});
  } else {
    r.Keys(j, name, {"result", "userId", "text", "code"});
  }
  const Outcome signIn = r.ServiceOutcome(j, name);
  const auto userId = r.Text(j, "userId", name);
  if (name == "FaceBook") return;  // its login does nothing
  if (name == "Anonymously") {
    sdk::FakeAuth::set_standing(sdk::AuthOp::SignInAnonymously, signIn);
    if (userId) sdk::FakeAuth::set_userId(sdk::AuthOp::SignInAnonymously, *userId);
    return;
  }
  sdk::FakeAuth::set_standing(sdk::AuthOp::SignInWithCredential, signIn);
  if (userId) sdk::FakeAuth::set_userId(sdk::AuthOp::SignInWithCredential, *userId);
  if (auto display = r.Text(j, "displayName", name)) sdk::FakeAccountSignIn::set_account(*display);
  if (j.contains("account")) {
    r.Keys(j["account"], name + ".account", {"result", "text"});
    sdk::FakeAccountSignIn::set_standing(r.ServiceOutcome(j["account"], name + ".account"));
  }
  if (j.contains("link")) {
    r.Keys(j["link"], name + ".link", {"result", "text", "code"});
    sdk::FakeAuth::set_standing(sdk::AuthOp::LinkWithCredential, r.ServiceOutcome(j["link"], name + ".link"));
  }
}

void AppServicesStart(const Reader& r, const json& j) {
  r.Keys(j, "appServices", {"result", "text"});
  sdk::FakeAppServices::set_standing(r.ServiceOutcome(j, "appServices"));
}

void StoreStart(const Reader& r, const json& j) {
  r.Keys(j, "store", {"result", "reason", "text"});
  sdk::FakeStore::InitOutcome o;
  o.fail = r.Result(j, "store", {"success", "fail"}) == "fail";
  if (auto reason = r.Text(j, "reason", "store")) {
    auto parsed = sdk::InitializationFailureReasonFromName(*reason);
    if (!parsed) r.Fail("store.reason", "unknown reason \"" + *reason + "\"");
    o.reason = *parsed;
  }
  o.message = r.Text(j, "text", "store");
  sdk::FakeStore::set_initialization(o);
}

void Products(const Reader& r, const json& j) {
  if (!j.is_object()) r.Fail("products", "must be an object of product ids");
  for (const auto& [id, p] : j.items()) {
    const std::string where = "products." + id;
    bool known = false;
    for (const char* listed : ApiManager::StoreProductIds) known = known || id == listed;
    if (!known) r.Fail(where, "not a product of the store");
    r.Keys(p, where, {"result", "reason", "description"});
    using Kind = sdk::FakeStore::PurchaseOutcome::Kind;
    sdk::FakeStore::PurchaseOutcome o;
    if (r.Result(p, where, {"success", "fail"}) == "fail") {
      const auto description = r.Text(p, "description", where);
      o.kind = description ? Kind::FailDescribed : Kind::Fail;
      o.message = description.value_or("");
      o.reason = sdk::PurchaseFailureReason::Unknown;
      if (auto reason = r.Text(p, "reason", where)) {
        auto parsed = sdk::PurchaseFailureReasonFromName(*reason);
        if (!parsed) r.Fail(where + ".reason", "unknown reason \"" + *reason + "\"");
        o.reason = *parsed;
      }
    }
    sdk::FakeStore::set_purchase(id, o);
  }
}

void Voice(const Reader& r, const json& j) {
  if (!j.is_array()) r.Fail("voice", "must be an array of deliveries");
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string where = "voice[" + std::to_string(i) + "]";
    r.Keys(j[i], where, {"callback", "args"});
    const auto callback = r.Text(j[i], "callback", where);
    if (!callback) r.Fail(where, "needs a \"callback\"");
    try {
      sdk::voice::FakeVoice::Script(*callback, j[i].value("args", json::array()));
    } catch (const std::invalid_argument& e) {
      r.Fail(where, e.what());
    }
  }
}

void Apply(const std::string& file) {
  const Reader r(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) r.Fail("", "cannot be read");
  json doc;
  try {
    doc = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  } catch (const json::parse_error& e) {
    r.Fail("", std::string("not valid JSON: ") + e.what());
  }
  r.Keys(doc, "", {"Anonymously", "GooglePlay", "FaceBook", "appServices", "store", "products", "voice"});
  for (const char* provider : {"Anonymously", "GooglePlay", "FaceBook"})
    if (doc.contains(provider)) Provider(r, doc[provider], provider);
  if (doc.contains("appServices")) AppServicesStart(r, doc["appServices"]);
  if (doc.contains("store")) StoreStart(r, doc["store"]);
  if (doc.contains("products")) Products(r, doc["products"]);
  if (doc.contains("voice")) Voice(r, doc["voice"]);
}

}  // namespace

void SetUpStandIns(const std::string& persistentPath, const std::string& sdkFile) {
  sdk::Kept::set_folder((std::filesystem::path(persistentPath) / "sdk").string());
  if (!sdkFile.empty()) Apply(sdkFile);
}

}  // namespace kvl::player
