#include "platform/sdk/Store.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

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

// ---- the scripted store ----

namespace {

struct Side {
  std::mutex m;
  std::optional<std::vector<std::string>> catalog;
  std::size_t initializations = 0;
  int nextTransaction = 1;
  std::vector<std::string> configured, started, consumed, pending, receipts;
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

// A new transaction of `product`: its id and receipt.
std::shared_ptr<const Product> NewTransaction(const Product& product, const std::string& storeName) {
  std::lock_guard lock(S().m);
  const int n = S().nextTransaction++;
  const std::string txn = "txn-" + std::to_string(n);
  const std::string receipt = nlohmann::json{{"store", storeName},
                                             {"transactionId", txn},
                                             {"productId", product.definition().id},
                                             {"payload", "signed-payload-" + std::to_string(n)}}
                                  .dump();
  S().receipts.push_back(receipt);
  return product.Purchased(txn, receipt);
}

void Settle(const std::shared_ptr<const Product>& bought, PurchaseProcessingResult result) {
  std::lock_guard lock(S().m);
  (result == PurchaseProcessingResult::Complete ? S().consumed : S().pending).push_back(bought->transactionID());
}

void Fail(StoreListener& listener, const std::shared_ptr<const Product>& product, const FakeStore::PurchaseOutcome& o) {
  if (o.kind == FakeStore::PurchaseOutcome::Kind::Fail) {
    listener.OnPurchaseFailed(product, o.reason);
  } else {
    listener.OnPurchaseFailed(product, PurchaseFailureDescription{product->definition().id, o.reason, o.message});
  }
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
    l->OnInitialized(std::move(controller), std::make_shared<StoreExtensions>());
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
  FakeStore::PurchaseOutcome o = S().purchaseScript.Next();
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
  auto& pending = S().pending;
  auto it = std::find(pending.begin(), pending.end(), product->transactionID());
  if (it == pending.end()) return;
  pending.erase(it);
  S().consumed.push_back(product->transactionID());
}

// ---- the scripted side ----

void FakeStore::Reset() {
  S().initScript.Clear();
  S().purchaseScript.Clear();
  S().heldInit.Clear();
  S().heldPurchases.Clear();
  std::lock_guard lock(S().m);
  S().catalog.reset();
  S().initializations = 0;
  S().configured.clear();
  S().nextTransaction = 1;
  S().started.clear();
  S().consumed.clear();
  S().pending.clear();
  S().receipts.clear();
}

void FakeStore::set_catalog(std::vector<std::string> ids) {
  std::lock_guard lock(S().m);
  S().catalog = std::move(ids);
}

void FakeStore::ScriptInitialization(InitOutcome outcome) { S().initScript.Push(std::move(outcome)); }
void FakeStore::ScriptPurchase(PurchaseOutcome outcome) { S().purchaseScript.Push(std::move(outcome)); }
bool FakeStore::ReleaseInitialization() { return S().heldInit.ReleaseOldest(); }
bool FakeStore::ReleasePurchase() { return S().heldPurchases.ReleaseOldest(); }

std::size_t FakeStore::initializations() {
  std::lock_guard lock(S().m);
  return S().initializations;
}

std::vector<std::string> FakeStore::configured() { return Copy(&Side::configured); }
std::vector<std::string> FakeStore::purchasesStarted() { return Copy(&Side::started); }
std::vector<std::string> FakeStore::consumed() { return Copy(&Side::consumed); }
std::vector<std::string> FakeStore::pending() { return Copy(&Side::pending); }
std::vector<std::string> FakeStore::receiptsIssued() { return Copy(&Side::receipts); }

}  // namespace kvl::sdk
