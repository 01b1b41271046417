// ApiManager: the app-services start, the store and its listener callbacks.
#include <exception>
#include <optional>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AppServices.h"
#include "script/core/LuaEventType.h"
#include "services/ApiManager.h"

namespace kvl {

using engine::Debug;

static_assert(ApiManager::StoreProductIds.back() != nullptr, "every product id is given");

namespace {

void LogServicesFailure(const std::string& description) { Debug::Log("InitializeAppServices fail" + description); }

std::string PurchaseFailedLine(const std::shared_ptr<const sdk::Product>& product, sdk::PurchaseFailureReason reason) {
  const std::string id = product ? product->definition().storeSpecificId : std::string();
  return "OnPurchaseFailed: FAIL. Product: '" + id + "', PurchaseFailureReason: " + sdk::PurchaseFailureReasonName(reason);
}

}  // namespace

void ApiManager::InitializeAppServices() {
  Debug::Log("InitializeAppServices");
  std::optional<sdk::Task<sdk::Unit>> start;
  try {
    start = sdk::AppServices::InitializeAsync(sdk::InitializationOptions().SetEnvironmentName("production"));
  } catch (const std::exception& e) {
    return LogServicesFailure(e.what());
  }
  // Waits a frame at a time; the store starts on the main thread once the core has.
  StartRoutine([this, start = *start] {
    if (!start.IsCompleted()) return true;
    if (start.IsFaulted()) {
      LogServicesFailure(start.Exception().description);
    } else if (start.IsCanceled()) {
      LogServicesFailure("the start was canceled");
    } else {
      try {
        InitializePurchasing();
      } catch (const std::exception& e) {
        LogServicesFailure(e.what());
      }
    }
    return false;
  });
}

void ApiManager::InitializePurchasing() {
  Debug::Log("InitializePurchasing");
  if (IsInitialized()) return;
  sdk::StoreConfig config = sdk::StoreConfig::Create(sdk::StoreModule::Standard());
  for (const char* id : StoreProductIds) config.AddProduct(id, sdk::ProductType::Consumable);
  sdk::Store::Initialize(std::static_pointer_cast<ApiManager>(shared_from_this()), config);
}

bool ApiManager::IsInitialized() const {
  std::lock_guard lock(storeLock_);
  return m_StoreController && m_StoreExtensionProvider;
}

std::shared_ptr<sdk::StoreController> ApiManager::Controller() const {
  std::lock_guard lock(storeLock_);
  return m_StoreController && m_StoreExtensionProvider ? m_StoreController : nullptr;
}

void ApiManager::GooglePay(const std::string& productId) {
  auto controller = Controller();
  if (!controller) {
    Debug::Log("BuyProductID FAIL. Not initialized.");
    return;
  }
  auto product = controller->products().WithID(productId);
  if (!product || !product->availableToPurchase()) {
    Debug::Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  controller->InitiatePurchase(product);
}

void ApiManager::RestorePurchases() {
  if (!IsInitialized()) {
    Debug::Log("RestorePurchases FAIL. Not initialized.");
    return;
  }
  Debug::Log(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") +
             engine::RuntimePlatformName(engine::Application::platform()));
}

void ApiManager::OnHideGame(bool isGameShown) { engine::Time::set_timeScale(isGameShown ? 1.0f : 0.0f); }

// ---- store listener ----

void ApiManager::OnInitialized(std::shared_ptr<sdk::StoreController> controller,
                               std::shared_ptr<sdk::StoreExtensions> extensions) {
  std::lock_guard lock(storeLock_);
  m_StoreController = std::move(controller);
  m_StoreExtensionProvider = std::move(extensions);
}

void ApiManager::OnInitializeFailed(sdk::InitializationFailureReason reason) {
  Debug::Log(std::string("OnInitializeFailed InitializationFailureReason:") + sdk::InitializationFailureReasonName(reason));
}

void ApiManager::OnInitializeFailed(sdk::InitializationFailureReason reason, const std::string& message) {
  Debug::Log(std::string("OnInitializeFailed InitializationFailureReason:") + sdk::InitializationFailureReasonName(reason) +
             message);
}

// The purchase stays pending at the store until a script has taken its receipt: only
// then is it completed, so a purchase whose SDKPay never ran (no script, a script error,
// a quit or a crash first) is handed over again when the store next starts.
sdk::PurchaseProcessingResult ApiManager::ProcessPurchase(const sdk::PurchaseEventArgs& args) {
  const auto& product = args.purchasedProduct;
  if (!product) return sdk::PurchaseProcessingResult::Complete;  // nothing to hand over
  Debug::Log("ProcessPurchase. Unrecognized product: '" + product->definition().id + "'");  // never the receipt
  std::weak_ptr<sdk::StoreController> controller = Controller();
  AppearEventRef::Send(LuaEventType::SDKPay, {product->receipt()}, [controller, product] {
    if (auto c = controller.lock()) c->ConfirmPendingPurchase(product);
  });
  return sdk::PurchaseProcessingResult::Pending;
}

void ApiManager::OnPurchaseFailed(const std::shared_ptr<const sdk::Product>& product, sdk::PurchaseFailureReason reason) {
  Debug::Log(PurchaseFailedLine(product, reason));
}

void ApiManager::OnPurchaseFailed(const std::shared_ptr<const sdk::Product>& product,
                                  const sdk::PurchaseFailureDescription& description) {
  Debug::Log(PurchaseFailedLine(product, description.reason));
}

}  // namespace kvl
