#pragma once
// The in-app purchase library: a configuration of products on the standard store
// module, a store started with a listener, a controller that lists the products and
// starts purchases, and the listener callbacks that report the outcomes.
//
// The store behind it is FakeStore: it knows a catalogue of product ids (by default every
// configured product), and it finishes the start and every purchase on an SDK worker
// thread, where it calls the listener.  A purchase the listener answers with Complete is
// consumed at once; Pending keeps it until ConfirmPendingPurchase.  Receipts are JSON
// texts, new for every purchase.  Thread-safe.
//
// As a store does, it keeps every purchase not yet consumed across runs (Kept.h: the
// product and transaction ids, from which it rebuilds the receipt; never the receipt
// itself), recorded before the listener hears of it, and hands each to the listener
// again after its next successful start.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::sdk {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
};

class Product {
 public:
  Product(ProductDefinition definition, bool availableToPurchase);
  const ProductDefinition& definition() const { return definition_; }
  bool availableToPurchase() const { return available_; }
  // Set on the product a purchase event carries.
  bool hasReceipt() const { return !receipt_.empty(); }
  const std::string& receipt() const { return receipt_; }
  const std::string& transactionID() const { return transactionID_; }

  // This product as bought in one transaction.
  std::shared_ptr<const Product> Purchased(std::string transactionID, std::string receipt) const;

 private:
  ProductDefinition definition_;
  bool available_;
  std::string transactionID_, receipt_;
};

class ProductCollection {
 public:
  explicit ProductCollection(std::vector<std::shared_ptr<Product>> all) : all_(std::move(all)) {}
  // Null for an id that was not configured.
  std::shared_ptr<Product> WithID(std::string_view id) const;
  const std::vector<std::shared_ptr<Product>>& all() const { return all_; }

 private:
  std::vector<std::shared_ptr<Product>> all_;
};

class StoreListener;

class StoreController {
 public:
  StoreController(ProductCollection products, std::weak_ptr<StoreListener> listener);
  const ProductCollection& products() const { return products_; }
  // The outcome reaches the listener later: ProcessPurchase or OnPurchaseFailed.
  void InitiatePurchase(const std::shared_ptr<Product>& product);
  void ConfirmPendingPurchase(const std::shared_ptr<const Product>& product);

 private:
  ProductCollection products_;
  std::weak_ptr<StoreListener> listener_;
};

class StoreExtensions {};

class StoreModule {
 public:
  static std::shared_ptr<StoreModule> Standard();
  const std::string& storeName() const { return name_; }

 private:
  std::string name_ = "LocalStore";
};

class StoreConfig {
 public:
  static StoreConfig Create(std::shared_ptr<StoreModule> module);
  // The store-specific id is the id itself.
  StoreConfig& AddProduct(std::string id, ProductType type);
  const std::vector<ProductDefinition>& products() const { return products_; }
  const std::shared_ptr<StoreModule>& module() const { return module_; }

 private:
  std::shared_ptr<StoreModule> module_;
  std::vector<ProductDefinition> products_;
};

enum class InitializationFailureReason { StoreUnavailable, NoProductsAvailable, AppNotKnown };
const char* InitializationFailureReasonName(InitializationFailureReason reason);
std::optional<InitializationFailureReason> InitializationFailureReasonFromName(std::string_view name);

enum class PurchaseFailureReason {
  StoreUnavailable,
  PendingPurchaseExists,
  ProductUnavailable,
  InvalidSignature,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);
std::optional<PurchaseFailureReason> PurchaseFailureReasonFromName(std::string_view name);

struct PurchaseFailureDescription {
  std::string productId;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::string message;
};

struct PurchaseEventArgs {
  std::shared_ptr<const Product> purchasedProduct;
};

enum class PurchaseProcessingResult { Complete, Pending };

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(std::shared_ptr<StoreController> controller, std::shared_ptr<StoreExtensions> extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
  virtual void OnPurchaseFailed(const std::shared_ptr<const Product>& product, PurchaseFailureReason reason) = 0;
  virtual void OnPurchaseFailed(const std::shared_ptr<const Product>& product, const PurchaseFailureDescription& description) = 0;
};

class Store {
 public:
  // Starts the store; the listener hears OnInitialized or OnInitializeFailed.  The store
  // keeps only a weak reference to the listener.
  static void Initialize(std::weak_ptr<StoreListener> listener, const StoreConfig& config);
};

class FakeStore {
 public:
  struct InitOutcome {
    bool fail = false;
    InitializationFailureReason reason = InitializationFailureReason::StoreUnavailable;
    std::optional<std::string> message;  // set: the failure callback with a message
    bool held = false;
  };
  struct PurchaseOutcome {
    enum class Kind { Succeed, Fail, FailDescribed };
    Kind kind = Kind::Succeed;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
    bool held = false;
  };

  // Every configured product known and available; nothing scripted, held, recorded or
  // kept.
  static void Reset();
  // Only these ids are known to the store (configured others are not available).
  static void set_catalog(std::vector<std::string> ids);
  static void ScriptInitialization(InitOutcome outcome);
  static void ScriptPurchase(PurchaseOutcome outcome);
  // The outcome of every start, and of every purchase of `productId`, that nothing
  // scripted: success unless set.
  static void set_initialization(InitOutcome outcome);
  static void set_purchase(const std::string& productId, PurchaseOutcome outcome);
  // Forgets this run, as a new process would: what is kept across runs stays.
  static void ForgetRun();
  static bool ReleaseInitialization();
  static bool ReleasePurchase();

  static std::size_t initializations();
  // The product ids of the last store start's configuration, in order.
  static std::vector<std::string> configured();
  // Product ids of the purchases started, in order.
  static std::vector<std::string> purchasesStarted();
  // Transaction ids finished towards the store (consumed), in order.
  static std::vector<std::string> consumed();
  static std::vector<std::string> pending();
  static std::vector<std::string> receiptsIssued();
};

}  // namespace kvl::sdk
