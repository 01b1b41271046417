// The platform services through the real player: stand-ins set by `--sdk FILE`, purchases
// and the sign-in kept across runs, and the order in which scripts hear of them.
//
// The fixture's start module prints every event but the frame tick as one line
// ("event 1098 99999 LinkWithCredentialAsync was canceled.", a UserInfo as
// "UserInfo(uid,anonymous)").  Outcomes that are only logged are waited for with Sync():
// a sign-in round trip, which the single SDK worker runs after every job posted before it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using kvl::test::Outcome;
using kvl::test::Shell;

// Begin and OnEvent are globals looked up when an event arrives, so the script appended after the
// prelude can define them. While a Sync() is counting, each event 57 is used up by it and does not
// reach OnEvent. The syncing table is cleared before its follow-up runs, because that function may
// start another Sync(). Each event line is flushed at once, so it survives if the process is
// killed right afterwards.
const char* kPrelude = R"lua(
function dumpstack(e) return tostring(e) end
sdk = channelsdk.ChannelSdk.getInstance()
local function show(v)
  if type(v) == "userdata" then return "UserInfo(" .. tostring(v.uid) .. "," .. tostring(v.IsAnonymous) .. ")" end
  return tostring(v)
end
function Pay(id) local o = channelsdk.OrderInfo.New(); o.goodsID = id; sdk:pay(o, nil) end
-- Runs `after` once `n` anonymous sign-in round trips have come back.
function Sync(n, after)
  syncing = {left = n, after = after}
  sdk:login("Anonymously", nil)
end
local frames = 0
function AppearEvent(o, code, ...)
  if code == 6 then
    frames = frames + 1
    if frames == 1 and Begin then Begin() end
    return
  end
  if code == 18 then return end
  local parts = {"event", tostring(code)}
  for i = 1, select('#', ...) do parts[#parts + 1] = show(select(i, ...)) end
  print(table.concat(parts, " "))
  io.stdout:flush()
  if code == 57 and syncing then
    syncing.left = syncing.left - 1
    if syncing.left > 0 then sdk:login("Anonymously", nil) return end
    local after = syncing.after
    syncing = nil
    after()
    return
  end
  if OnEvent then OnEvent(code, ...) end
end
)lua";

// After 3 round trips the services start has finished, its routine has run and the
// store start has been answered.  A run that restores a kept sign-in may report it once
// more on its own (its token step can finish after the script's first login), so such
// runs wait for 4.

class ServicesPlayerTest : public ::testing::Test {
 protected:
  // Script() writes through ofstream, which creates no folders; without these its files would
  // silently not be written.
  void SetUp() override { fs::create_directories(src_ / "LuaScript" / "BeforeGame"); }

  // Installs `lua` after the prelude as the game's start module.
  void Script(const std::string& lua) {
    // The prelude and the script form one chunk, so the script can use sdk, Pay and Sync directly
    // at load time as well as inside its functions.
    std::ofstream(src_ / "LuaScript" / "start.lua") << kPrelude << lua;
    // The pre-game module asks for scene 2 on its first update only; the counter keeps later
    // updates from loading it again.
    std::ofstream(src_ / "LuaScript" / "BeforeGame" / "PreGamePanel.lua")
        << "local n = 0\nfunction Update() n = n + 1; if n == 1 then "
           "engine.SceneManagement.SceneManager.LoadSceneAsync(2) end end\n";
    // ASSERT_EQ needs a function returning void, and a failure here leaves Script() only, not the
    // test that called it.
    ASSERT_EQ(Shell(std::string(KVL_BIN_DIR) + "/kvl-content install " + src_.string() + " " + install_.string()).status,
              0);
  }
  // One run in the install folder (scripts open marker files there); `sdk` (JSON)
  // becomes the --sdk file when not empty.
  Outcome Play(const std::string& sdk = "") {
    // The scripts end their runs themselves with Application.Quit(); the frame limit is there to
    // stop a run whose awaited event never comes.
    std::string args = " --fast --frames 2000000";
    if (!sdk.empty()) {
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the player starts. Each call with JSON replaces the file of the call before.
      std::ofstream(root_ / "sdk.json") << sdk;
      args += " --sdk " + (root_ / "sdk.json").string();
    }
    // Running inside the install folder makes relative names in the scripts, such as
    // io.open("crash"), refer to files the test puts there. The binary's path is used after the
    // cd, so KVL_BIN_DIR has to be absolute.
    return Shell("cd " + install_.string() + " && " + KVL_BIN_DIR + "/kvlhost --install ." + args);
  }
  // Collects the event lines in the order they were printed. Text counts only at the start of a
  // line, so a log message with "event " in its middle is passed over. A last line without a
  // newline is still taken whole, since substr stops at the end of the string.
  static std::vector<std::string> Events(const std::string& out) {
    std::vector<std::string> events;
    std::size_t at = 0;
    while ((at = out.find("event ", at)) != std::string::npos) {
      if (at == 0 || out[at - 1] == '\n') events.push_back(out.substr(at, out.find('\n', at) - at));
      // Steps over the six characters of "event " so that the next search cannot find the same
      // place again.
      at += 6;
    }
    return events;
  }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

  kvl::test::TempDir tmp_{"kvlhost-services"};
  // Members are initialized in the order they are declared: root_ needs tmp_, and src_ and
  // install_ need root_. Keep this order when adding fields.
  fs::path root_{tmp_.path()}, src_{root_ / "src"}, install_{root_ / "install"};
};

using Texts = std::vector<std::string>;

// ---- failure paths set by the --sdk file ----

struct FailurePath {
  // Becomes part of the test's name, so it may hold letters and digits only and must be unique in
  // the table.
  const char* name;
  // The JSON given to the player through --sdk.
  const char* sdk;
  const char* begin;  // the body of Begin()
  // The complete list of event lines in order; an extra or repeated event fails the case just as a
  // missing one does.
  Texts events;
  // Pieces of text that must appear somewhere in the output, in no particular order.
  Texts logged;
};

class SdkFailure : public ServicesPlayerTest, public ::testing::WithParamInterface<FailurePath> {};

TEST_P(SdkFailure, ReachesTheScriptsAsThePlatformReportsIt) {
  const FailurePath& c = GetParam();
  // The body runs at the first frame tick, not while the module loads. An OnEvent assigned in it
  // is a global, so the prelude finds it from then on.
  Script(std::string("function Begin() ") + c.begin + " end\n");
  const Outcome r = Play(c.sdk);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Events(r.out), c.events) << r.out;
  for (const std::string& line : c.logged) EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
  EXPECT_FALSE(Has(r.out, "s3cr3t")) << r.out;
}

// The round trips of Sync() print this line too, so an expected list holds one for each of them.
const char* kAnonLogin = "event 57 UserInfo(uid-1,true)";
// Signs in anonymously, then asks for the Google account: a link.
const char* kLinkBegin =
    "OnEvent = function(code) if code ~= 57 or linked then Application.Quit() return end "
    "linked = true; sdk:login('GooglePlay', nil) end; sdk:login('Anonymously', nil)";

// A failure that sends no event cannot end the run by itself, so those cases go on with Sync(). In
// the two start failures Sync(3) and the later Sync(1) give 3 + 1 = 4 sign-in lines. A link
// refused with code 15 turns into a sign-in, so a second event 57 comes in place of 1098. In
// PurchaseFails the declined product leaves only a log line; the second product's receipt ends the
// run and carries txn-1, so the declined one used up no transaction number.
INSTANTIATE_TEST_SUITE_P(Services, SdkFailure, ::testing::Values(
    FailurePath{"AnonymousSignInFails", R"({"Anonymously": {"result": "fail", "text": "network down", "code": 3}})",
                "OnEvent = function() Application.Quit() end; sdk:login('Anonymously', nil)",
                {"event 59 task Sign-in fail!"}, {"Sign-in encounted an error.", "AuthError.NetworkRequestFailed: network down"}},
    FailurePath{"AnonymousSignInCanceled", R"({"Anonymously": {"result": "cancel"}})",
                "OnEvent = function() Application.Quit() end; sdk:login('Anonymously', nil)",
                {"event 59 task Sign-in fail!"}, {"Sign-in canceled."}},
    FailurePath{"GoogleSignInFails", R"({"GooglePlay": {"result": "fail", "text": "user disabled", "code": 4}})",
                "OnEvent = function() Application.Quit() end; sdk:login('GooglePlay', nil)",
                {"event 59 user disabled 4"}, {"ErrorCode:4user disabled"}},
    FailurePath{"GoogleSignInCanceled", R"({"GooglePlay": {"result": "cancel"}})",
                "OnEvent = function() Application.Quit() end; sdk:login('GooglePlay', nil)",
                {"event 59 SignInWithCredentialAsync was canceled."}, {}},
    FailurePath{"GoogleSignInWithTheFilesAccount", R"({"GooglePlay": {"userId": "g-42", "displayName": "Captain"}})",
                "OnEvent = function() Application.Quit() end; sdk:login('GooglePlay', nil)",
                {"event 57 UserInfo(g-42,false)"}, {"Google 登录成功: Captain"}},
    FailurePath{"AccountPickerFails", R"({"GooglePlay": {"account": {"result": "fail", "text": "no account"}}})",
                "sdk:login('GooglePlay', nil); Sync(1, function() Application.Quit() end)",
                {kAnonLogin}, {"Google account login failed: Operation failed: no account"}},
    FailurePath{"LinkCanceled", R"({"GooglePlay": {"link": {"result": "cancel"}}})", kLinkBegin,
                {kAnonLogin, "event 1098 99999 LinkWithCredentialAsync was canceled."}, {}},
    FailurePath{"LinkFails", R"({"GooglePlay": {"link": {"result": "fail", "code": 5, "text": "credential in use"}}})",
                kLinkBegin, {kAnonLogin, "event 1098 5 credential in use"}, {"ErrorCode:5credential in use"}},
    FailurePath{"LinkAlreadyLinkedSignsIn",
                R"({"GooglePlay": {"link": {"result": "fail", "code": 15, "text": "already linked"}}})", kLinkBegin,
                {kAnonLogin, kAnonLogin}, {"link error 15 chang to login"}},
    FailurePath{"ServicesStartFails", R"({"appServices": {"result": "fail", "text": "no network"}})",
                "Sync(3, function() Pay('com.trmo.bqsn_fund'); Sync(1, function() Application.Quit() end) end)",
                {kAnonLogin, kAnonLogin, kAnonLogin, kAnonLogin},
                {"InitializeAppServices failOperation failed: no network", "BuyProductID FAIL. Not initialized."}},
    FailurePath{"StoreStartFails", R"({"store": {"result": "fail", "reason": "AppNotKnown", "text": "no such app"}})",
                "Sync(3, function() Pay('com.trmo.bqsn_fund'); Sync(1, function() Application.Quit() end) end)",
                {kAnonLogin, kAnonLogin, kAnonLogin, kAnonLogin},
                {"OnInitializeFailed InitializationFailureReason:AppNotKnownno such app",
                 "BuyProductID FAIL. Not initialized."}},
    FailurePath{"PurchaseFails",
                R"({"products": {"com.trmo.bqsn_fund": {"result": "fail", "reason": "PaymentDeclined", "description": "card refused"}}})",
                "Sync(3, function() Pay('com.trmo.bqsn_fund'); Pay('com.trmo.bqsn_33daily') end); "
                "OnEvent = function(code) if code == 1096 then Application.Quit() end end",
                {kAnonLogin, kAnonLogin, kAnonLogin,
                 R"(event 1096 {"payload":"signed-payload-txn-1","productId":"com.trmo.bqsn_33daily","store":"LocalStore","transactionId":"txn-1"})"},
                {"OnPurchaseFailed: FAIL. Product: 'com.trmo.bqsn_fund', PurchaseFailureReason: PaymentDeclined"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A sign-in started by the start module itself can end on its worker before the host has
// ever looked up AppearEvent; its result still reaches the script.  (It used to be
// dropped whenever the worker won that race.)
TEST_F(ServicesPlayerTest, AResultThatArrivesBeforeAppearEventWasLookedUpIsNotLost) {
  // The module goes on a while after the call, so the worker ends first.
  Script("OnEvent = function() Application.Quit() end\nsdk:login('Anonymously', nil)\n"
         "local t = os.clock() while os.clock() - t < 0.2 do end\n");
  // The outcome depends on thread timing, so it is tried three times. A failed sign-in leaves
  // nothing to restore, which is why every run expects the same single event.
  for (int run = 1; run <= 3; ++run) {
    const Outcome r = Play(R"({"Anonymously": {"result": "fail", "text": "network down", "code": 3}})");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Events(r.out), Texts{"event 59 task Sign-in fail!"}) << "run " << run << "\n" << r.out;
  }
}

TEST_F(ServicesPlayerTest, BadSdkFilesStopThePlayerWithAClearError) {
  // The start module is the prelude alone: with no Begin it asks for nothing and never quits.
  Script("");
  struct Bad {
    const char* sdk;
    const char* says;
  };
  // Each entry breaks one rule: complete JSON, known keys at the top and nested levels, results
  // the store accepts, products it sells, known reasons, argument types and callback names. For a
  // nested key the message gives the path, as in GooglePlay.link.
  for (const Bad& b : {Bad{"{\"GooglePlay\": {\"result\": ", "not valid JSON"},
                       Bad{R"({"Anonymusly": {}})", "unknown key \"Anonymusly\""},
                       Bad{R"({"GooglePlay": {"link": {"result": "fail", "cod": 15}}})", "GooglePlay.link: unknown key \"cod\""},
                       Bad{R"({"store": {"result": "cancel"}})", "store.result"},
                       Bad{R"({"products": {"com.other": {}}})", "not a product of the store"},
                       Bad{R"({"products": {"com.trmo.bqsn_fund": {"result": "fail", "reason": "Bored"}}})", "unknown reason"},
                       Bad{R"({"voice": [{"callback": "MicLevelHandler", "args": ["loud"]}]})", "argument 1 must be an integer"},
                       Bad{R"({"voice": [{"callback": "NoSuchHandler"}]})", "no voice callback named"}}) {
    const Outcome r = Play(b.sdk);
    // Status 2 tells a refused file from a run that started and then failed in some other way.
    EXPECT_EQ(WEXITSTATUS(r.status), 2) << b.sdk << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, b.says)) << b.sdk << "\n" << r.out;
    EXPECT_FALSE(Has(r.out, "InitializeAuthService")) << "started anyway: " << b.sdk;
  }
  // The sample content's failure scenario stays a usable file.
  const Outcome demo = Shell(std::string(KVL_BIN_DIR) + "/kvlhost --install " + install_.string() + " --sdk " +
                             KVL_SOURCE_DIR + "/content/demo/sdk-failures.json --fast --frames 1");
  EXPECT_EQ(demo.status, 0) << demo.out;
  // Nothing writes none.json, so this is the missing file case, as opposed to a file with bad
  // contents.
  const Outcome missing = Shell(std::string(KVL_BIN_DIR) + "/kvlhost --install " + install_.string() + " --sdk " +
                                (root_ / "none.json").string() + " --fast --frames 1");
  EXPECT_TRUE(Has(missing.out, "cannot be read")) << missing.out;
}

// ---- voice ----

TEST_F(ServicesPlayerTest, VoiceDeliveriesOfTheFileReachScriptFunctions) {
  // The four deliveries in the file wait in a queue. Polling before Init() returns NotInit and
  // leaves all 4 pending; after Init() a single Poll() hands them all over. The handlers must be
  // set on the VoiceNotify before that poll, since a delivery without a listener is used up and
  // only logged.
  Script(R"lua(
function Begin()
  local eng = voice.VoiceEngine.GetEngine()
  local n = voice.VoiceNotify.New()
  n.onJoinRoomCompleteHandler = function(c, room, member)
    print("joined", c == voice.CompletionCode.NetworkFail, room, member)
  end
  n.onMemberVoiceHandler = function(ids, count) print("members", ids[1], ids[2], count) end
  n.onAudioDataSupplyHandler = function(buf, len) print("supply", type(buf), len) return 2.7 end
  eng.notify = n
  print("before init", tostring(eng:Poll()), n.pending)
  eng:Init("app", "key", "me")
  eng:Poll()
  print("after", n.pending)
  Application.Quit()
end
)lua");
  // Arguments reach the script converted: 3 compares equal to CompletionCode.NetworkFail, the
  // array [3, 4] can be indexed from 1, and null arrives as nil.
  const Outcome r = Play(R"({"voice": [
      {"callback": "JoinRoomCompleteHandler", "args": [3, "room-1", 7]},
      {"callback": "MemberVoiceHandler", "args": [[3, 4], 2]},
      {"callback": "StatusUpdateHandler", "args": [0, "room-1", 7]},
      {"callback": "AudioDataSupplyHandler", "args": [null, 512, null, null, null, null]}]})");
  ASSERT_EQ(r.status, 0) << r.out;
  // Lua's print puts a tab between its arguments, hence the \t in the expected texts.
  EXPECT_TRUE(Has(r.out, "before init\tNotInit\t4")) << r.out;
  EXPECT_TRUE(Has(r.out, "joined\ttrue\troom-1\t7")) << r.out;
  EXPECT_TRUE(Has(r.out, "members\t3\t4\t2")) << r.out;
  EXPECT_TRUE(Has(r.out, "voice: nothing listens to StatusUpdateHandler")) << r.out;
  EXPECT_TRUE(Has(r.out, "supply\tnil\t512")) << r.out;
  // The script returned 2.7; the host takes the result as an integer and drops the fraction.
  EXPECT_TRUE(Has(r.out, "voice: AudioDataSupplyHandler returned 2")) << r.out;
  // Zero pending also covers StatusUpdateHandler, which no script function listened to.
  EXPECT_TRUE(Has(r.out, "after\t0")) << r.out;
}

// ---- kept across runs ----

const char* kFundReceipt =
    R"({"payload":"signed-payload-txn-1","productId":"com.trmo.bqsn_fund","store":"LocalStore","transactionId":"txn-1"})";

// Without a marker file a run only waits for the store to settle (which hands over
// what an earlier run left pending) and quits.
TEST_F(ServicesPlayerTest, APurchaseWhoseDeliveryFailedIsDeliveredAgainAtTheNextStartThenCompletedOnce) {
  // The handler asks for the quit before it raises the error, because the error ends the handler
  // and nothing after it would run. A handler that fails leaves the purchase pending instead of
  // completed.
  Script(R"lua(
local failing = io.open("fail-pay") ~= nil
function Begin() Sync(4, function() if failing then Pay('com.trmo.bqsn_fund') else Application.Quit() end end) end
OnEvent = function(code)
  if code == 1096 and failing then Application.Quit(); error("the grant failed") end
end
)lua");
  const std::string delivered = "event 1096 " + std::string(kFundReceipt);
  // Only the file's existence matters to the script; removing it switches the next run to the
  // branch that does not buy.
  std::ofstream(install_ / "fail-pay") << "";
  const Outcome first = Play();
  // The receipt must be the last event, after the sign-ins of Sync(4).
  EXPECT_EQ(Events(first.out).back(), delivered) << first.out;
  EXPECT_TRUE(Has(first.out, "the grant failed")) << first.out;
  fs::remove(install_ / "fail-pay");

  // This run never calls Pay(), so a receipt can only come from the purchase kept by the first
  // run. The whole line is compared, so it must carry the same txn-1, and it must come exactly
  // once.
  const Outcome second = Play();
  ASSERT_EQ(second.status, 0) << second.out;
  const Texts events = Events(second.out);
  EXPECT_EQ(std::count(events.begin(), events.end(), delivered), 1) << second.out;

  // In the second run the handler returned without an error, which completed the purchase, so
  // nothing is left to deliver.
  const Outcome third = Play();
  ASSERT_EQ(third.status, 0) << third.out;
  EXPECT_FALSE(Has(third.out, "event 1096")) << third.out;
}

TEST_F(ServicesPlayerTest, AProcessKilledBeforeTheScriptTookTheReceiptLosesNothing) {
  // Lua reads /proc/self/stat inside the player, so the first number is the player's own process
  // id; read from the shell that os.execute starts, it would be that shell's. The kill happens
  // inside the handler, before it can return and so complete the purchase.
  Script(R"lua(
local pid = io.open("/proc/self/stat"):read("*l"):match("^(%d+)")
local crash = io.open("crash") ~= nil
function Begin() Sync(4, function() if crash then Pay('com.trmo.bqsn_monthcard') else Application.Quit() end end) end
OnEvent = function(code)
  if code == 1096 and crash then os.execute("kill -9 " .. pid) end
end
)lua");
  std::ofstream(install_ / "crash") << "";
  const Outcome killed = Play();
  // The status may carry the signal directly or a shell's non-zero exit code for it.
  ASSERT_TRUE(WIFSIGNALED(killed.status) || WEXITSTATUS(killed.status) != 0) << killed.out;
  // Shows that the receipt had reached the script when the process died, so the kill came between
  // delivery and completion.
  ASSERT_TRUE(Has(killed.out, "event 1096")) << killed.out;
  fs::remove(install_ / "crash");

  const Outcome next = Play();
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_TRUE(Has(next.out, R"(event 1096 {"payload":"signed-payload-txn-1","productId":"com.trmo.bqsn_monthcard")"))
      << next.out;
  // One more run shows that the second delivery completed the purchase.
  EXPECT_FALSE(Has(Play().out, "event 1096"));
}

TEST_F(ServicesPlayerTest, TheSignInIsRestoredOnTheNextRunWithoutItsToken) {
  // Both runs execute the same script and ask for an anonymous sign-in, so the runs differ only in
  // what the install folder has kept.
  Script(R"lua(
function Begin() sdk:login("Anonymously", nil) end
OnEvent = function(code, info)
  if code ~= 57 then return end
  print("token kept", info.token ~= nil and #info.token > 0)
  Application.Quit()
end
)lua");
  const Outcome first = Play();
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_TRUE(Has(first.out, "SignInAnonymouslyAsync")) << first.out;
  ASSERT_EQ(Events(first.out), Texts{kAnonLogin}) << first.out;

  const Outcome second = Play();
  ASSERT_EQ(second.status, 0) << second.out;
  // A new sign-in would print the same event with uid-1, so the event alone proves nothing. The
  // AuthStateChanged line together with the absence of SignInAnonymouslyAsync shows that the user
  // was restored.
  EXPECT_EQ(Events(second.out), Texts{kAnonLogin}) << second.out;
  EXPECT_TRUE(Has(second.out, "AuthStateChanged Signed in uid-1")) << second.out;
  EXPECT_FALSE(Has(second.out, "SignInAnonymouslyAsync")) << second.out;
  // The script gets a non-empty token again although the files checked below must not contain one.
  EXPECT_TRUE(Has(second.out, "token kept\ttrue")) << second.out;
  for (const auto& entry : fs::recursive_directory_iterator(install_ / "persistent")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    // The empty braces stand for a default iterator, which marks the end of the stream, so the
    // whole file is read.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find("idtoken"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << entry.path();
  }
}

// ---- order ----

TEST_F(ServicesPlayerTest, EveryLinkReportsTheLinkBeforeTheLinkedSignIn) {
  // One round is an anonymous 57, then 1097, the linked 57 and 58, and expect holds the code that
  // must come next. Logging out at the end of a round makes the next sign-in anonymous again.
  // Events out of turn are counted rather than stopping the run, so the final line reports on all
  // 40 rounds. The count is checked at 58, so the last logout is awaited too.
  Script(R"lua(
local links, bad, expect = 0, 0, nil
function Begin() sdk:login("Anonymously", nil) end
OnEvent = function(code, info)
  if code == 57 and info.IsAnonymous then
    expect = 1097
    sdk:login("GooglePlay", nil)
  elseif code == 1097 then
    if expect ~= 1097 then bad = bad + 1 end
    expect = 57
  elseif code == 57 then
    if expect ~= 57 then bad = bad + 1 end
    links = links + 1
    expect = 58
    sdk:logout()
    print("logout returned", sdk:GetUserInfo() == nil)
  elseif code == 58 then
    if expect ~= 58 then bad = bad + 1 end
    if links == 40 then print("links " .. links .. " out of order " .. bad) Application.Quit() return end
    sdk:login("Anonymously", nil)
  end
end
)lua");
  const Outcome r = Play();
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "links 40 out of order 0")) << r.out;
  // logout() returned before its SDKLoginOut arrived: the line comes first every time.
  std::size_t at = 0;
  for (int i = 0; i < 40; ++i) {
    // The true after the tab says that GetUserInfo() was already nil when logout() returned,
    // before the event told the scripts.
    const std::size_t ret = r.out.find("logout returned\ttrue", at);
    ASSERT_NE(ret, std::string::npos) << i;
    const std::size_t out = r.out.find("event 58", at);
    EXPECT_LT(ret, out) << i;
    // Moves past this round's event 58, so the next search finds the following round's pair.
    at = out + 1;
  }
}

}  // namespace
