#include <gtest/gtest.h>

#include "platform/base/Files.h"
#include "platform/sdk/Kept.h"
#include "platform/sdk/Store.h"
#include "platform/sdk/Workers.h"
#include "support/TempDir.h"

namespace kvl::sdk {
namespace {

class Listener : public StoreListener {
 public:
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
  std::shared_ptr<StoreController> controller;
  std::vector<std::string> notes;
  std::vector<std::shared_ptr<const Product>> bought;

  void OnInitialized(std::shared_ptr<StoreController> c, std::shared_ptr<StoreExtensions>) override { controller = c; }
  void OnInitializeFailed(InitializationFailureReason r) override { notes.push_back(InitializationFailureReasonName(r)); }
  void OnInitializeFailed(InitializationFailureReason r, const std::string& m) override {
    notes.push_back(std::string(InitializationFailureReasonName(r)) + ":" + m);
  }
  PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) override {
    bought.push_back(args.purchasedProduct);
    return answer;
  }
  void OnPurchaseFailed(const std::shared_ptr<const Product>&, PurchaseFailureReason r) override {
    notes.push_back(PurchaseFailureReasonName(r));
  }
  void OnPurchaseFailed(const std::shared_ptr<const Product>&, const PurchaseFailureDescription& d) override {
    notes.push_back(std::string(PurchaseFailureReasonName(d.reason)) + ":" + d.message);
  }
};

class StoreStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    Workers::WaitIdle();
    FakeStore::Reset();
  }
  void TearDown() override { Workers::WaitIdle(); }
  void Start(std::vector<std::string> ids) {
    StoreConfig config = StoreConfig::Create(StoreModule::Standard());
    for (auto& id : ids) config.AddProduct(id, ProductType::Consumable);
    Store::Initialize(listener, config);
    Workers::WaitIdle();
  }
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(StoreStandIn, PurchasesCarryFreshReceiptsAndSettleByTheAnswer) {
  FakeStore::set_catalog({"gem"});
  Start({"gem", "coin"});
  ASSERT_TRUE(listener->controller);
  auto gem = listener->controller->products().WithID("gem");
  EXPECT_TRUE(gem->availableToPurchase());
  EXPECT_FALSE(listener->controller->products().WithID("coin")->availableToPurchase());
  EXPECT_EQ(listener->controller->products().WithID("none"), nullptr);

  listener->controller->InitiatePurchase(gem);
  Workers::WaitIdle();
  listener->answer = PurchaseProcessingResult::Pending;
  listener->controller->InitiatePurchase(gem);
  listener->controller->InitiatePurchase(listener->controller->products().WithID("coin"));
  Workers::WaitIdle();
  ASSERT_EQ(listener->bought.size(), 2u);
  EXPECT_NE(listener->bought[0]->receipt(), listener->bought[1]->receipt());
  EXPECT_NE(listener->bought[0]->receipt().find("\"productId\":\"gem\""), std::string::npos);
  EXPECT_EQ(listener->notes, std::vector<std::string>{"ProductUnavailable"});
  EXPECT_EQ(FakeStore::consumed(), std::vector<std::string>{"txn-1"});
  EXPECT_EQ(FakeStore::pending(), std::vector<std::string>{"txn-2"});
  listener->controller->ConfirmPendingPurchase(listener->bought[1]);
  EXPECT_EQ(FakeStore::consumed(), (std::vector<std::string>{"txn-1", "txn-2"}));
  EXPECT_TRUE(FakeStore::pending().empty());
}

TEST_F(StoreStandIn, StartFailures) {
  Start({});
  FakeStore::ScriptInitialization({true, InitializationFailureReason::AppNotKnown, "who", false});
  Start({"gem"});
  EXPECT_EQ(listener->notes, (std::vector<std::string>{"NoProductsAvailable", "AppNotKnown:who"}));
  EXPECT_FALSE(listener->controller);
}

// Runs are simulated with ForgetRun: the in-memory store goes, the kept folder stays.
TEST_F(StoreStandIn, UnconsumedPurchasesAreKeptAndHandedOverAgainAtTheNextStart) {
  test::TempDir dir("kvl-store");
  Kept::set_folder(dir.path());
  listener->answer = PurchaseProcessingResult::Pending;
  Start({"gem"});
  listener->controller->InitiatePurchase(listener->controller->products().WithID("gem"));
  Workers::WaitIdle();
  ASSERT_EQ(listener->bought.size(), 1u);
  const std::string receipt = listener->bought[0]->receipt();
  const std::string kept = base::ReadFile(dir / "store.json");
  EXPECT_EQ(kept.find("signed-payload"), std::string::npos) << kept;  // ids only, never the receipt

  // A crash while the next document was being written leaves a stray temporary file.
  base::WriteFile(dir / "store.json.new", "{\"unconsumed\": [");
  FakeStore::ForgetRun();
  listener = std::make_shared<Listener>();
  listener->answer = PurchaseProcessingResult::Complete;
  Start({"gem"});
  ASSERT_EQ(listener->bought.size(), 1u);
  EXPECT_EQ(listener->bought[0]->receipt(), receipt);
  EXPECT_EQ(listener->bought[0]->definition().id, "gem");
  EXPECT_EQ(FakeStore::consumed(), std::vector<std::string>{"txn-1"});

  // Consumed: the third run hears nothing, and new transactions do not reuse the id.
  FakeStore::ForgetRun();
  listener = std::make_shared<Listener>();
  Start({"gem"});
  EXPECT_TRUE(listener->bought.empty());
  listener->controller->InitiatePurchase(listener->controller->products().WithID("gem"));
  Workers::WaitIdle();
  ASSERT_EQ(listener->bought.size(), 1u);
  EXPECT_EQ(listener->bought[0]->transactionID(), "txn-2");
  FakeStore::Reset();
  Kept::set_folder("");
}

}  // namespace
}  // namespace kvl::sdk
