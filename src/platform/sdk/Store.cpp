#include "platform/sdk/Store.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/sdk/Kept.h"
#include "platform/sdk/Scripted.h"

namespace kvl::sdk {

const char* InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::StoreUnavailable: return "StoreUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::StoreUnavailable: return "StoreUnavailable";
    case PurchaseFailureReason::PendingPurchaseExists: return "PendingPurchaseExists";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::InvalidSignature: return "InvalidSignature";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: break;
  }
  return "Unknown";
}

std::optional<InitializationFailureReason> InitializationFailureReasonFromName(std::string_view name) {
  for (auto r : {InitializationFailureReason::StoreUnavailable, InitializationFailureReason::NoProductsAvailable,
                 InitializationFailureReason::AppNotKnown})
    if (name == InitializationFailureReasonName(r)) return r;
  return std::nullopt;
}

std::optional<PurchaseFailureReason> PurchaseFailureReasonFromName(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(PurchaseFailureReason::Unknown); ++i) {
    const auto r = static_cast<PurchaseFailureReason>(i);
    if (name == PurchaseFailureReasonName(r)) return r;
  }
  return std::nullopt;
}

// ---- the scripted store ----

namespace {

constexpr const char* kKeptName = "store.json";

// A purchase not yet consumed: all the store keeps of it.
struct Unconsumed {
  std::string transactionID;
  std::string productId;
};

struct Side {
  std::mutex m;
  std::optional<std::vector<std::string>> catalog;
  std::size_t initializations = 0;
  int nextTransaction = 1;
  bool keptLoaded = false;
  std::vector<Unconsumed> unconsumed;
  std::vector<std::string> configured, started, consumed, receipts;
  std::map<std::string, FakeStore::PurchaseOutcome> purchaseOutcomes;
  OutcomeQueue<FakeStore::InitOutcome> initScript;
  OutcomeQueue<FakeStore::PurchaseOutcome> purchaseScript;
  HeldJobs heldInit, heldPurchases;
};

Side& S() {
  static Side* s = new Side;  // never destroyed: workers may outlive statics
  return *s;
}

std::vector<std::string> Copy(std::vector<std::string> Side::*list) {
  std::lock_guard lock(S().m);
  return S().*list;
}

bool Known(const std::string& id) {
  std::lock_guard lock(S().m);
  if (!S().catalog) return true;
  return std::find(S().catalog->begin(), S().catalog->end(), id) != S().catalog->end();
}

// The receipt of one transaction: the same text every time it is handed over.
std::string Receipt(const std::string& storeName, const std::string& txn, const std::string& productId) {
  return nlohmann::json{{"store", storeName},
                        {"transactionId", txn},
                        {"productId", productId},
                        {"payload", "signed-payload-" + txn}}
      .dump();
}

// Under S().m.
void SaveKept() {
  nlohmann::json pending = nlohmann::json::array();
  for (const auto& u : S().unconsumed) pending.push_back({{"transactionId", u.transactionID}, {"productId", u.productId}});
  try {
    Kept::Write(kKeptName, {{"nextTransaction", S().nextTransaction}, {"unconsumed", pending}});
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("The store could not keep its purchases: ") + e.what());
  }
}

// Under S().m: what an earlier run kept, once per run.
void LoadKept() {
  if (S().keptLoaded) return;
  S().keptLoaded = true;
  auto doc = Kept::Read(kKeptName);
  if (!doc || !doc->is_object()) return;
  try {
    S().nextTransaction = std::max(S().nextTransaction, doc->value("nextTransaction", 1));
    for (const auto& u : doc->value("unconsumed", nlohmann::json::array()))
      S().unconsumed.push_back({u.at("transactionId").get<std::string>(), u.at("productId").get<std::string>()});
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("The store's kept purchases are unreadable: ") + e.what());
  }
}

// A new transaction of `product`, recorded as unconsumed before anyone hears of it.
std::shared_ptr<const Product> NewTransaction(const Product& product, const std::string& storeName) {
  std::lock_guard lock(S().m);
  const std::string txn = "txn-" + std::to_string(S().nextTransaction++);
  const std::string receipt = Receipt(storeName, txn, product.definition().id);
  S().receipts.push_back(receipt);
  S().unconsumed.push_back({txn, product.definition().id});
  SaveKept();
  return product.Purchased(txn, receipt);
}

// Under S().m.  False when the transaction was consumed already.
bool Consume(const std::string& txn) {
  auto& u = S().unconsumed;
  auto it = std::find_if(u.begin(), u.end(), [&](const Unconsumed& p) { return p.transactionID == txn; });
  if (it == u.end()) return false;
  u.erase(it);
  S().consumed.push_back(txn);
  SaveKept();
  return true;
}

void Settle(const std::shared_ptr<const Product>& bought, PurchaseProcessingResult result) {
  if (result != PurchaseProcessingResult::Complete) return;
  std::lock_guard lock(S().m);
  Consume(bought->transactionID());
}

// Hands every purchase an earlier run left unconsumed to the listener again.
void Redeliver(StoreListener& listener, const ProductCollection& products) {
  std::vector<Unconsumed> again;
  {
    std::lock_guard lock(S().m);
    again = S().unconsumed;
  }
  const std::string storeName = StoreModule::Standard()->storeName();
  for (const Unconsumed& u : again) {
    auto product = products.WithID(u.productId);
    const Product base = product ? *product : Product({u.productId, u.productId, ProductType::Consumable}, false);
    auto bought = base.Purchased(u.transactionID, Receipt(storeName, u.transactionID, u.productId));
    Settle(bought, listener.ProcessPurchase(PurchaseEventArgs{bought}));
  }
}

void Fail(StoreListener& listener, const std::shared_ptr<const Product>& product, const FakeStore::PurchaseOutcome& o) {
  if (o.kind == FakeStore::PurchaseOutcome::Kind::Fail) {
    listener.OnPurchaseFailed(product, o.reason);
  } else {
    listener.OnPurchaseFailed(product, PurchaseFailureDescription{product->definition().id, o.reason, o.message});
  }
}

// The scripted outcome of the next purchase of `id`, else its standing one.
FakeStore::PurchaseOutcome NextPurchase(const std::string& id) {
  FakeStore::PurchaseOutcome o = S().purchaseScript.Next();
  if (o.kind != FakeStore::PurchaseOutcome::Kind::Succeed || o.held) return o;
  std::lock_guard lock(S().m);
  auto it = S().purchaseOutcomes.find(id);
  return it != S().purchaseOutcomes.end() ? it->second : o;
}

}  // namespace

// ---- products and configuration ----

Product::Product(ProductDefinition definition, bool availableToPurchase)
    : definition_(std::move(definition)), available_(availableToPurchase) {}

std::shared_ptr<const Product> Product::Purchased(std::string transactionID, std::string receipt) const {
  auto copy = std::make_shared<Product>(*this);
  copy->transactionID_ = std::move(transactionID);
  copy->receipt_ = std::move(receipt);
  return copy;
}

std::shared_ptr<Product> ProductCollection::WithID(std::string_view id) const {
  for (const auto& p : all_)
    if (p->definition().id == id) return p;
  return nullptr;
}

std::shared_ptr<StoreModule> StoreModule::Standard() {
  static const auto module = std::make_shared<StoreModule>();
  return module;
}

StoreConfig StoreConfig::Create(std::shared_ptr<StoreModule> module) {
  StoreConfig config;
  config.module_ = std::move(module);
  return config;
}

StoreConfig& StoreConfig::AddProduct(std::string id, ProductType type) {
  std::string storeId = id;
  products_.push_back({std::move(id), std::move(storeId), type});
  return *this;
}

// ---- the store ----

void Store::Initialize(std::weak_ptr<StoreListener> listener, const StoreConfig& config) {
  {
    std::lock_guard lock(S().m);
    LoadKept();
    ++S().initializations;
    S().configured.clear();
    for (const auto& d : config.products()) S().configured.push_back(d.id);
  }
  FakeStore::InitOutcome o = S().initScript.Next();
  std::vector<std::shared_ptr<Product>> products;
  for (const auto& d : config.products()) products.push_back(std::make_shared<Product>(d, Known(d.id)));
  S().heldInit.Run(o.held, [o, listener, products = std::move(products)]() mutable {
    auto l = listener.lock();
    if (!l) return;
    if (!o.fail && products.empty()) o = {true, InitializationFailureReason::NoProductsAvailable, std::nullopt, false};
    if (o.fail) {
      if (o.message) l->OnInitializeFailed(o.reason, *o.message);
      else l->OnInitializeFailed(o.reason);
      return;
    }
    auto controller = std::make_shared<StoreController>(ProductCollection(std::move(products)), listener);
    l->OnInitialized(controller, std::make_shared<StoreExtensions>());
    Redeliver(*l, controller->products());
  });
}

StoreController::StoreController(ProductCollection products, std::weak_ptr<StoreListener> listener)
    : products_(std::move(products)), listener_(std::move(listener)) {}

void StoreController::InitiatePurchase(const std::shared_ptr<Product>& product) {
  if (!product) return;
  {
    std::lock_guard lock(S().m);
    S().started.push_back(product->definition().id);
  }
  FakeStore::PurchaseOutcome o = NextPurchase(product->definition().id);
  if (o.kind == FakeStore::PurchaseOutcome::Kind::Succeed && !product->availableToPurchase())
    o = {FakeStore::PurchaseOutcome::Kind::Fail, PurchaseFailureReason::ProductUnavailable, {}, o.held};
  S().heldPurchases.Run(o.held, [o, product, listener = listener_] {
    auto l = listener.lock();
    if (!l) return;
    if (o.kind != FakeStore::PurchaseOutcome::Kind::Succeed) return Fail(*l, product, o);
    auto bought = NewTransaction(*product, StoreModule::Standard()->storeName());
    Settle(bought, l->ProcessPurchase(PurchaseEventArgs{bought}));
  });
}

void StoreController::ConfirmPendingPurchase(const std::shared_ptr<const Product>& product) {
  if (!product) return;
  std::lock_guard lock(S().m);
  Consume(product->transactionID());
}

// ---- the scripted side ----

void FakeStore::ForgetRun() {
  S().initScript.Clear();
  S().purchaseScript.Clear();
  S().heldInit.Clear();
  S().heldPurchases.Clear();
  std::lock_guard lock(S().m);
  S().catalog.reset();
  S().initializations = 0;
  S().configured.clear();
  S().nextTransaction = 1;
  S().keptLoaded = false;
  S().unconsumed.clear();
  S().started.clear();
  S().consumed.clear();
  S().receipts.clear();
  S().purchaseOutcomes.clear();
}

void FakeStore::Reset() {
  ForgetRun();
  Kept::Remove(kKeptName);
}

void FakeStore::set_catalog(std::vector<std::string> ids) {
  std::lock_guard lock(S().m);
  S().catalog = std::move(ids);
}

void FakeStore::ScriptInitialization(InitOutcome outcome) { S().initScript.Push(std::move(outcome)); }
void FakeStore::ScriptPurchase(PurchaseOutcome outcome) { S().purchaseScript.Push(std::move(outcome)); }
void FakeStore::set_initialization(InitOutcome outcome) { S().initScript.SetStanding(std::move(outcome)); }

void FakeStore::set_purchase(const std::string& productId, PurchaseOutcome outcome) {
  std::lock_guard lock(S().m);
  S().purchaseOutcomes[productId] = std::move(outcome);
}

bool FakeStore::ReleaseInitialization() { return S().heldInit.ReleaseOldest(); }
bool FakeStore::ReleasePurchase() { return S().heldPurchases.ReleaseOldest(); }

std::size_t FakeStore::initializations() {
  std::lock_guard lock(S().m);
  return S().initializations;
}

std::vector<std::string> FakeStore::configured() { return Copy(&Side::configured); }
std::vector<std::string> FakeStore::purchasesStarted() { return Copy(&Side::started); }
std::vector<std::string> FakeStore::consumed() { return Copy(&Side::consumed); }
std::vector<std::string> FakeStore::pending() {
  std::lock_guard lock(S().m);
  std::vector<std::string> out;
  for (const auto& u : S().unconsumed) out.push_back(u.transactionID);
  return out;
}
std::vector<std::string> FakeStore::receiptsIssued() { return Copy(&Side::receipts); }

}  // namespace kvl::sdk
