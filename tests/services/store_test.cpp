/*
 * Drives the purchase path of `api_` against scripted fakes of the services and the store, judging
 * it by log lines, by the events that reach Lua and by what the fake store recorded. The expected
 * order is fixed: the services start, then the store initializes, and a purchase asked for before
 * that is refused. A paid receipt travels to the scripts as event 1096, and its transaction is
 * consumed only after a script has taken it without raising. Failures along the way leave a log
 * line and no event. Outcomes are scripted before the step that uses them.
 */
#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "platform/engine/Time.h"

namespace kvl::test {
namespace {

using sdk::FakeAppServices;
using sdk::FakeStore;
using sdk::Outcome;
using Texts = std::vector<std::string>;

// The two refusals are told apart by text alone: this one has no colon after BuyProductID and the
// other does, so neither can match in place of the other.
const char* kNotInitialized = "BuyProductID FAIL. Not initialized.";
const char* kRefused =
    "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase";

class StoreTest : public ServicesTest {
 protected:
  // Only the product id is filled in and the second argument is null, so a test learns the result
  // from the log, `events_` or FakeStore.
  void Pay(const std::string& id) {
    auto order = std::make_shared<sdk::OrderInfo>();
    order->goodsID = id;
    Facade().pay(order, nullptr);
  }
};

TEST_F(StoreTest, StartsTheServicesThenTheStoreWithEveryProduct) {
  StartAll();
  EXPECT_EQ(FakeAppServices::environments(), Texts{"production"});
  EXPECT_TRUE(Logged("InitializeAppServices"));
  EXPECT_TRUE(Logged("InitializePurchasing"));
  // The comparison is ordered, so the products must be configured in the order of StoreProductIds.
  EXPECT_EQ(FakeStore::configured(), Texts(ApiManager::StoreProductIds.begin(), ApiManager::StoreProductIds.end()));
  EXPECT_TRUE(api_->IsInitialized());
  // A repeated call on a ready store must do nothing. Settling first gives a second start the
  // chance to show up in the count.
  api_->InitializePurchasing();
  Settle();
  EXPECT_EQ(FakeStore::initializations(), 1u);
}

TEST_F(StoreTest, TheStoreWaitsForASlowServicesStart) {
  // The held outcome keeps the services start unfinished until Release(), so it has to be scripted
  // before StartAll().
  FakeAppServices::Script(Outcome::Succeed().Held());
  StartAll();
  Frames(3);
  EXPECT_FALSE(Logged("InitializePurchasing"));
  Pay(ApiManager::StoreProductIds[0]);
  api_->RestorePurchases();
  EXPECT_TRUE(Logged(kNotInitialized));
  EXPECT_TRUE(Logged("RestorePurchases FAIL. Not initialized."));
  // Asserted because the checks below mean nothing unless a start was really being held.
  ASSERT_TRUE(FakeAppServices::Release());
  Settle();
  EXPECT_TRUE(api_->IsInitialized());
  // The same call now gets past the initialization check and stops at the platform check, so the
  // earlier refusal came from the unfinished start.
  api_->RestorePurchases();
  EXPECT_TRUE(Logged("RestorePurchases FAIL. Not supported on this platform. Current = WindowsPlayer"));
}

// `storeStarts` tells how far the start got: 0 when the services failed and the store was never
// tried, 1 when the store itself failed.
struct StartFailure {
  const char* name;
  Outcome services;
  FakeStore::InitOutcome store;
  const char* logged;
  size_t storeStarts;
};

class StoreStartFailure : public StoreTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StoreStartFailure, IsOnlyLogged) {
  const StartFailure& c = GetParam();
  FakeAppServices::Script(c.services);
  FakeStore::ScriptInitialization(c.store);
  StartAll();
  EXPECT_TRUE(Logged(c.logged)) << c.logged;
  EXPECT_EQ(FakeStore::initializations(), c.storeStarts);
  EXPECT_FALSE(api_->IsInitialized());
  // Uses a listed product, so that the refusal is about initialization and not about the id.
  Pay(ApiManager::StoreProductIds[0]);
  Settle();
  EXPECT_TRUE(Logged(kNotInitialized));
  EXPECT_TRUE(events_.empty());
}

using Reason = sdk::InitializationFailureReason;
// The first two cases leave the store outcome at its default because it is never reached.
INSTANTIATE_TEST_SUITE_P(Services, StoreStartFailure, ::testing::Values(
    StartFailure{"ServicesFail", Outcome::FailWithoutCode("no network"), {},
                 "InitializeAppServices failOperation failed: no network", 0},
    StartFailure{"ServicesCanceled", Outcome::Cancel(), {}, "InitializeAppServices failthe start was canceled", 0},
    StartFailure{"StoreFails", Outcome::Succeed(), {true, Reason::StoreUnavailable, std::nullopt, false},
                 "OnInitializeFailed InitializationFailureReason:StoreUnavailable", 1},
    StartFailure{"StoreFailsWithMessage", Outcome::Succeed(), {true, Reason::AppNotKnown, "no such app", false},
                 "OnInitializeFailed InitializationFailureReason:AppNotKnownno such app", 1}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StoreTest, EveryPurchaseHandsItsOwnReceiptToScripts) {
  StartAll();
  // The same product is bought twice, so a receipt remembered per product instead of per purchase
  // would show as a duplicate.
  Pay("com.trmo.bqsn_monthcard");
  Pay("com.trmo.bqsn_monthcard");
  Settle();
  const Texts receipts = FakeStore::receiptsIssued();
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_NE(receipts[0], receipts[1]);
  // Each entry reads object, code, argument: a nil object, code 1096 and the quoted receipt, in
  // order of purchase.
  EXPECT_EQ(Seen(), (Texts{"nil, 1096, \"" + receipts[0] + "\"", "nil, 1096, \"" + receipts[1] + "\""}));
  for (const Event& e : events_) EXPECT_EQ(e.thread, mainThread_);
  EXPECT_EQ(FakeStore::consumed(), (Texts{"txn-1", "txn-2"}));
  EXPECT_TRUE(FakeStore::pending().empty());
  EXPECT_TRUE(Logged("ProcessPurchase. Unrecognized product: 'com.trmo.bqsn_monthcard'"));
}

TEST_F(StoreTest, APurchaseIsCompletedOnlyOnceAScriptHasTakenItsReceipt) {
  StartAll();
  Pay("com.trmo.bqsn_fund");
  // Waits for the workers without settling, which stops at the moment between the store's delivery
  // and the script's turn: txn-1 is pending and not yet consumed.
  sdk::Workers::WaitIdle();
  EXPECT_EQ(FakeStore::pending(), Texts{"txn-1"});
  EXPECT_TRUE(FakeStore::consumed().empty());
  Settle();
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_EQ(FakeStore::consumed(), Texts{"txn-1"});
  EXPECT_TRUE(FakeStore::pending().empty());
}

// Nothing took the receipt: the purchase stays with the store, to be handed over again.
struct Untaken {
  const char* name;
  const char* startLua;
};

class UntakenPurchase : public StoreTest, public ::testing::WithParamInterface<Untaken> {};

TEST_P(UntakenPurchase, StaysPending) {
  // The scene with the case's start script is made before StartAll(), ahead of any purchase.
  MakeScene(GetParam().startLua);
  StartAll();
  Pay("com.trmo.bqsn_fund");
  Settle();
  EXPECT_EQ(FakeStore::pending(), Texts{"txn-1"});
  EXPECT_TRUE(FakeStore::consumed().empty());
  // Without AppearEvent the receipt waits on the road for a script that can take it.
  if (std::string(GetParam().name) == "NoAppearEvent") {
    EXPECT_EQ(ServiceEvents::pending(), 1u);
  }
}

// The raising script fails on code 1096 alone, so other events pass and only the receipt is left
// untaken.
INSTANTIATE_TEST_SUITE_P(Services, UntakenPurchase, ::testing::Values(
    Untaken{"NoAppearEvent", "function dumpstack(e) return tostring(e) end"},
    Untaken{"ScriptRaises", "function dumpstack(e) return tostring(e) end\n"
                            "function AppearEvent(o, c) if c == 1096 then error('grant failed') end end"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StoreTest, UnknownOrUnavailableProductsAreRefused) {
  // With one product in the catalog, the loop covers a foreign id, an empty one, and one that
  // other tests buy but that is unavailable here.
  FakeStore::set_catalog({"com.trmo.bqsn_fund"});
  StartAll();
  for (const char* id : {"com.other.product", "", "com.trmo.bqsn_monthcard"}) {
    Pay(id);
    EXPECT_TRUE(Logged(kRefused)) << id;
  }
  Settle();
  // The refusal must come before the store is asked to start a purchase.
  EXPECT_TRUE(FakeStore::purchasesStarted().empty());
  EXPECT_TRUE(events_.empty());
}

struct PurchaseFailure {
  const char* name;
  FakeStore::PurchaseOutcome outcome;
  const char* logged;
};

class StorePurchaseFailure : public StoreTest, public ::testing::WithParamInterface<PurchaseFailure> {};

TEST_P(StorePurchaseFailure, IsOnlyLogged) {
  StartAll();
  FakeStore::ScriptPurchase(GetParam().outcome);
  Pay("com.trmo.bqsn_fund");
  Settle();
  EXPECT_TRUE(Logged(GetParam().logged)) << GetParam().logged;
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(FakeStore::consumed().empty());
}

using Kind = FakeStore::PurchaseOutcome::Kind;
using PReason = sdk::PurchaseFailureReason;
// Both ways of failing log the product and the reason. The description, "card refused", is not
// part of the expected text.
INSTANTIATE_TEST_SUITE_P(Services, StorePurchaseFailure, ::testing::Values(
    PurchaseFailure{"Reason", {Kind::Fail, PReason::UserCancelled, "", false},
                    "OnPurchaseFailed: FAIL. Product: 'com.trmo.bqsn_fund', PurchaseFailureReason: UserCancelled"},
    PurchaseFailure{"Description", {Kind::FailDescribed, PReason::PaymentDeclined, "card refused", false},
                    "OnPurchaseFailed: FAIL. Product: 'com.trmo.bqsn_fund', PurchaseFailureReason: PaymentDeclined"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The flag works as "visible": false sets the time scale to 0 and true brings it back to 1.
TEST_F(StoreTest, HideGameStopsAndRestoresGameTime) {
  StartAll();
  api_->OnHideGame(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  api_->OnHideGame(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace kvl::test
