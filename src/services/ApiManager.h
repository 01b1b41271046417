#pragma once
// The platform services component: sign-in (anonymous or with a Google account, and the
// linking of the two), the user record built from the id token, the app-services start,
// and the store.  One instance lives on the persistent "Singleton" object; scripts reach
// it only through ChannelSdk, and every result reaches them as AppearEvent(nil, code, ...)
// through LuaManager::CallFunction.
//
// Threads: the facade's calls, the start and the token step run on the main thread; the
// sign-in, plug-in, link and credential continuations and the dependency check on SDK
// worker threads; the two auth notifications and the store callbacks on whatever thread
// the SDK picks.  Results from other threads reach scripts only through LuaManager's
// main-thread queue.  The user record is swapped whole under userLock_; the store
// objects are guarded by storeLock_.
//
// Every event goes on the services' one road (ServiceEvents), so scripts see them in the
// order they were sent; a purchase is completed only once its SDKPay has been taken.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/lua/LuaFunction.h"
#include "platform/sdk/AccountSignIn.h"
#include "platform/sdk/AuthService.h"
#include "platform/sdk/Store.h"
#include "services/AppearEventRef.h"
#include "services/UserInfo.h"

namespace kvl {

class ApiManager : public engine::ScriptComponent, public sdk::StoreListener {
 public:
  using UserTask = sdk::Task<std::shared_ptr<sdk::AuthUser>>;

  // The consumable products registered with the store, in this order.
  static constexpr std::array<const char*, 39> StoreProductIds = {
      "com.trmo.bqsn_33daily",        "com.trmo.bqsn_70daily",         "com.trmo.bqsn_170daily",
      "com.trmo.bqsn_33pack",         "com.trmo.bqsn_170pack",         "com.trmo.bqsn_330pack",
      "com.trmo.bqsn_level1",         "com.trmo.bqsn_level5",          "com.trmo.bqsn_level12",
      "com.trmo.bqsn_level30",        "com.trmo.bqsn_level60",         "com.trmo.bqsn_level125",
      "com.trmo.bqsn_monthcard",      "com.trmo.bqsn_permanentcard",   "com.trmo.bqsn_permanentcard2",
      "com.trmo.bqsn_permanentcard3", "com.trmo.bqsn_battlepass",      "com.trmo.bqsn_fund",
      "com.trmo.bqsn_33diamond",      "com.trmo.bqsn_70diamond",       "com.trmo.bqsn_170diamond",
      "com.trmo.bqsn_330diamond",     "com.trmo.bqsn_670diamond",      "com.trmo.bqsn_1690diamond",
      "com.trmo.bqsn_3290diamond",    "com.trmo.bqsn_670pack",         "com.trmo.bqsn_1690pack",
      "com.trmo.bqsn_3290pack",       "com.brenk.kvl_6pack2",          "com.brenk.kvl_11499pack",
      "com.trmo.bqsn_6diamond",       "com.trmo.bqsn_11499diamond",    "com.trmo.bqsn_permanentcard4",
      "com.trmo.bqsn_permanentcard5", "com.trmo.bqsn_permanentcard66", "com.brenk.kvl_permanentcard7",
      "com.brenk.kvl_permanentcard8", "com.brenk.kvl_permanentcard9",  "com.trmo.bqsn_permanentcard10",
  };

  // The app's OAuth web client id for the account plug-in (a deployment setting).
  static inline std::string webClientId =
      "000000000000-0000000000000000000000000000000a.apps.googleusercontent.com";

  const char* TypeName() const override { return "ApiManager"; }

  // The started, live instance, or null.
  static std::shared_ptr<ApiManager> getInstance();

  // ---- sign-in ----
  void AnonymouslyLogin();
  void GooglePlayLogin();
  void FaceBookLogin() {}
  void SignOut();
  std::shared_ptr<UserInfo> GetUserInfo() const;
  void TokenAsync();
  void InitializeAuthService();
  void AuthStateChanged(sdk::AuthService* sender, const sdk::AuthEventArgs& args);
  void IdTokenChanged(sdk::AuthService* sender, const sdk::AuthEventArgs& args);
  void HandleSignInWithUser(const UserTask& task);
  // Logs a finished task's outcome; true only when it completed, neither canceled nor failed.
  template <class T>
  static bool LogTaskCompletion(const sdk::Task<T>& task, const std::string& operation) {
    return LogCompletion(task.Status(), task.Exception(), operation);
  }
  // The cached AppearEvent, fetched again when missing.
  lua::LuaFunction mLuaFunc() { return _mLuaFunc.Get(); }

  // True until a script asks for a sign-in; while true a fetched token is not reported.
  std::atomic<bool> autoLogin{true};
  std::shared_ptr<sdk::AuthService> auth;

  // ---- store and app services ----
  void InitializeAppServices();
  void InitializePurchasing();
  bool IsInitialized() const;
  void GooglePay(const std::string& productId);
  void RestorePurchases();
  void OnHideGame(bool isGameShown);

  void OnInitialized(std::shared_ptr<sdk::StoreController> controller,
                     std::shared_ptr<sdk::StoreExtensions> extensions) override;
  void OnInitializeFailed(sdk::InitializationFailureReason reason) override;
  void OnInitializeFailed(sdk::InitializationFailureReason reason, const std::string& message) override;
  sdk::PurchaseProcessingResult ProcessPurchase(const sdk::PurchaseEventArgs& args) override;
  void OnPurchaseFailed(const std::shared_ptr<const sdk::Product>& product, sdk::PurchaseFailureReason reason) override;
  void OnPurchaseFailed(const std::shared_ptr<const sdk::Product>& product,
                        const sdk::PurchaseFailureDescription& description) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::weak_ptr<ApiManager> Weak();
  static bool LogCompletion(sdk::TaskStatus status, const sdk::TaskFailure& failure, const std::string& operation);
  static void LogFirstError(const sdk::TaskError& error);
  void PlugInStep(const sdk::Task<sdk::SignedInAccount>& task);
  void LinkStep(const UserTask& task);
  void CredentialStep(const UserTask& task);
  void TokenStep(const std::shared_ptr<sdk::AuthUser>& user, const sdk::Task<std::string>& task);
  void EndLink(int code, std::vector<lua::Value> extra);
  void SetUserInfo(std::shared_ptr<UserInfo> info);
  static void PlugInSignOut();
  std::shared_ptr<sdk::StoreController> Controller() const;

  AppearEventRef _mLuaFunc;
  static inline std::mutex instanceLock_;
  static inline std::weak_ptr<ApiManager> _instance;

  mutable std::mutex userLock_;
  std::shared_ptr<UserInfo> mUserInfo;  // guarded by userLock_

  std::mutex linkLock_;
  bool linking_ = false;                 // guarded by linkLock_
  std::shared_ptr<UserInfo> heldLogin_;  // guarded by linkLock_

  std::mutex seenLock_;
  std::map<std::string, std::shared_ptr<sdk::AuthUser>> userByAuth;  // guarded by seenLock_
  sdk::AuthService::HandlerId stateHandler_ = 0, tokenHandler_ = 0;

  mutable std::mutex storeLock_;
  std::shared_ptr<sdk::StoreController> m_StoreController;        // guarded by storeLock_
  std::shared_ptr<sdk::StoreExtensions> m_StoreExtensionProvider;  // guarded by storeLock_
};

}  // namespace kvl
