// The script bindings of GameUtil, ZipUtil, AsyncArgs, HttpHelper and the JSON
// values, driven from Lua in real states.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/AsyncArgs.h"
#include "core/AsyncArgsWrap.h"
#include "core/GameUtil.h"
#include "core/GameUtilWrap.h"
#include "core/HttpHelper.h"
#include "core/HttpHelperWrap.h"
#include "core/JsonValueWrap.h"
#include "core/ZipUtil.h"
#include "core/ZipUtilWrap.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/lua/bind_support.h"
#include "platform/sdk/Android.h"
#include "script/callbacks/DelegateFactory.h"
#include "support/TempDir.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;
using lua::test::Case;
using test::StubClass;
using ::testing::HasSubstr;

// Every wrap of the folder in the global table, plus script classes for the engine
// and platform types the members take (their own bindings live elsewhere).
class CoreBindings : public lua::test::BindTest {
 protected:
  CoreBindings() : player(engine::PlayerOptions{.virtualClock = true}) {
    sdk::FakeAndroid::Reset();
    GameUtil::set_Raycaster(nullptr);
    Global([this](lua::Registrar& r) {
      GameUtilWrap::Register(*state);
      ZipUtilWrap::Register(*state);
      AsyncArgsWrap::Register(*state);
      HttpHelperWrap::Register(*state);
      StubClass<engine::SpriteAtlas>(r, "SpriteAtlas");
      StubClass<engine::Sprite>(r, "Sprite");
      StubClass<engine::Texture2D>(r, "Texture2D");
      StubClass<engine::ParticleSystem>(r, "ParticleSystem");
      StubClass<engine::GraphicRaycaster>(r, "GraphicRaycaster");
      StubClass<engine::EmitParams>(r, "EmitParams");
      StubClass<sdk::Activity>(r, "Activity");
      // The callback bridge, with the base library's constructors.
      DelegateFactory::Init(*state);
      r.BeginModule("base");
      DelegateFactory::AddConstructors(r, "base");
      r.EndModule();
    });
    Run("D = '" + dir + "'");
  }
  ~CoreBindings() override {
    GameUtil::set_Raycaster(nullptr);
    sdk::FakeAndroid::Reset();
  }

  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  engine::Player player;
  test::TempDir tmp{"kvl-wraps"};
  std::string dir = tmp.path();
};

TEST_F(CoreBindings, GameUtilCodecsAndHashesFromLua) {
  const std::string md5 = GameUtil::MD5("abc");
  const std::string key = std::to_string(GameUtil::MD5ToInt(md5, 7));
  const std::string encoded = GameUtil::Encode("abc123");
  const std::string cases[][2] = {
      {"GameUtil.MD5('abc')", md5},
      {"GameUtil.MD5Bytes('abc')", md5},
      {"GameUtil.MD5Bytes('xabc', 1)", md5},
      {"GameUtil.MD5Bytes(GameUtil.StringToBytes('abc'))", md5},  // a byte array as it is
      {"GameUtil.MD5ToInt(GameUtil.MD5('abc'), 7)", key},
      {"GameUtil.MD5ToInt(GameUtil.MD5('abc'), '7')", key},
      {"GameUtil.Decompress(GameUtil.Compress('héllo 世界'))", "héllo 世界"},
      {"GameUtil.DecryptString(GameUtil.EncryptString('secret'))", "secret"},
      {"GameUtil.Encode('abc123')", encoded},
      {"GameUtil.Decode(GameUtil.Encode('abc123'))", "abc123"},
      {"GameUtil.StringToBytes('héllo'):ToLuaString()", "héllo"},
      {"#GameUtil.StringToBytes('héllo')", "6"},
      {"GameUtil.BytesToString('hi')", "hi"},
      {"GameUtil.DecompressBytes(GameUtil.CompressBytes('x\\0y')):ToLuaString() == 'x\\0y'", "true"},
      {"GameUtil.GetAssetBundleTag('ui/main')", ""},
      {"GameUtil.GetBuildSettingAsset()", "nil"},
      {"GameUtil.Plat_NotificationIsOpen()", "false"},
      {"GameUtil.Plat_RequestTracking()", "false"},
      {"GameUtil.GetetDeviceName()", GameUtil::GetetDeviceName()},
      {"GameUtil.GetCurrentProcessCount() >= 1", "true"},
      {"type(GameUtil.CheckFreeSpace())", "boolean"},
      {"type(GameUtil.CheckFreeSpace(0))", "boolean"},
      {"GameUtil.Raycaster", "nil"},
      // Failures: native ones with their text, then the convention's.
      {"GameUtil.Compress('')", "error: 内容不能为空"},
      {"GameUtil.DecompressBytes('junk')", "error: "},
      {"GameUtil.DecryptString('not base64!')", "error: "},
      {"GameUtil.MD5Bytes(nil)", "error: MD5Bytes: data is null"},
      {"GameUtil.CompressBytes(nil)", "error: CompressBytes: data is null"},
      {"GameUtil.MD5Bytes('abc', 4)", "error: outside 0..3"},
      {"GameUtil.MD5Bytes(5)", "error: string or byte[] expected, got number"},
      {"GameUtil.MD5()", "error: no overload for method takes '0' arguments"},
      {"GameUtil.MD5('a', 'b')", "error: no overload for method takes '2' arguments"},
      {"GameUtil.CheckFreeSpace(1, 2)", "error: invalid arguments to method: GameUtil.CheckFreeSpace"},
      {"GameUtil.MD5ToInt('x', 'y')", "error: number expected, got string"},
      {"GameUtil.SetLog(nil)", "error: boolean expected, got nil"},
      {"GameUtil.New()", "error: New"},  // no constructor
  };
  for (const auto& c : cases) Expect(c[0], c[1]);
}

// nil is an absent text: each member does what it says for a missing text, and a text
// parameter that cannot be absent refuses nil with the argument error.
TEST_F(CoreBindings, MissingTextsFollowEachMember) {
  ExpectAll({
      {"GameUtil.StrToJson(nil)", "nil"},
      {"GameUtil.GetAssetBundleTag(nil)", ""},
      {"select('#', GameUtil.StrToJson(nil))", "1"},
      {"GameUtil.Compress(nil)", "error: 内容不能为空"},
      {"GameUtil.Decompress(nil)", "error: 内容不能为空"},
      {"GameUtil.MD5File(nil)", "error: md5file() fail, error:"},
      {"GameUtil.MD5(nil)", "error: bad argument #1 to '?' (string expected, got nil)"},
      {"GameUtil.MD5ToInt(nil, 7)", "error: bad argument #1 to '?' (string expected, got nil)"},
      {"GameUtil.StringToBytes(nil)", "error: string expected, got nil"},
      {"GameUtil.EncryptString(nil)", "error: string expected, got nil"},
      {"GameUtil.DecryptString(nil)", "error: string expected, got nil"},
      {"GameUtil.Encode(nil)", "error: string expected, got nil"},
      {"GameUtil.Decode(nil)", "error: string expected, got nil"},
      {"GameUtil.CreateDirectory(nil)", "error: string expected, got nil"},
      {"GameUtil.DeleteFile(nil)", "error: string expected, got nil"},
      {"GameUtil.ExecuteBat('x', nil)", "error: bad argument #2 to '?' (string expected, got nil)"},
      // The record's failure text: nil clears it.
      {"(function() local a = AsyncArgs.New() a.error = 'x' a.error = nil return a.error end)()", ""},
  });
}

TEST_F(CoreBindings, StrToJsonGivesWalkableTablesAndLists) {
  Run(R"lua(J = GameUtil.StrToJson('{"a":[1,"x",null,true],"b":{"c":2},"s":"t"}'))lua");
  ExpectAll({
      {"tostring(J)", "JsonTable"},
      {"#J", "3"},
      {"table.concat(J:keys(), ',')", "a,b,s"},
      {"J:get('s')", "t"},
      {"J:get('zz')", "nil"},
      {"tostring(J:get('a'))", "JsonList"},
      {"#J:get('a')", "4"},
      {"J:get('a'):get(1) + J:get('a'):get(1)", "2"},
      {"J:get('a'):get(2)", "x"},
      {"J:get('a'):get(3)", "nil"},
      {"J:get('a'):get(4)", "true"},
      {"J:get('b'):get('c')", "2"},
      {"rawequal(J:get('b'), J:get('b'))", "true"},  // one script object per native table
      {"J:get('a'):get(0)", "error: index 0 is out of range 1..4"},
      {"J:get('a'):get(5)", "error: index 5 is out of range 1..4"},
      {"J:get('a').get(1)", "error: "},
      {"J:get()", "error: no overload for method takes '1' arguments"},
      {"getmetatable(J:ToTable())", "nil"},
      {"J:ToTable().a[2] .. J:ToTable().b.c .. J:ToTable().s", "x2t"},
      {"J:get('a'):ToTable()[4]", "true"},
      {"#J:get('a'):ToTable()", "4"},
      // keys travel whole, zeros included; # ignores the second operand Lua passes
      {R"(#GameUtil.StrToJson('{"a\\u0000b":1}'):keys()[1])", "3"},
      {R"((function() for k in pairs(GameUtil.StrToJson('{"a\\u0000b":1}'):ToTable()) do return #k end end)())", "3"},
      {"J:keys(1)", "error: no overload for method takes '2' arguments"},
      {"J.__len(J, 1, 2) .. J:get('a').__len(J:get('a'), J)", "34"},
      {"J.__len(J:get('a'))", "error: JsonTable expected, got JsonList"},
      {"GameUtil.StrToJson('3.5')", "3.5"},
      {"GameUtil.StrToJson('null')", "nil"},
      {"GameUtil.StrToJson('\"a\"')", "a"},
      {"GameUtil.StrToJson('{')", "error: "},
  });
  // The deepest text the reader takes converts whole.
  const std::string deep = "GameUtil.StrToJson(string.rep('[', " + std::to_string(kJsonMaxDepth) +
                           ") .. string.rep(']', " + std::to_string(kJsonMaxDepth) + ")):ToTable()";
  Expect("(function() local t, n = " + deep + ", 1 while t[1] do t, n = t[1], n + 1 end return n end)()",
         std::to_string(kJsonMaxDepth));
}

TEST_F(CoreBindings, JsonClassesCanBeMadeAheadOfUse) {
  JsonValueWrap::Register(*state);
  Expect("tostring(GameUtil.StrToJson('[]'))", "JsonList");
}

TEST_F(CoreBindings, GameUtilCallbacksReceiveTheirObjects) {
  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  auto atlas = std::make_shared<engine::SpriteAtlas>("icons");
  atlas->Add(std::make_shared<engine::Sprite>("a", texture));
  atlas->Add(std::make_shared<engine::Sprite>("b", texture));
  SetGlobal("A", atlas);
  ExpectAll({
      {"(function() local got GameUtil.SpriteAtlasBack(function(a) got = a end, A) return rawequal(got, A) end)()",
       "true"},
      {"GameUtil.SpriteAtlasBack(nil, A)", "error: action is null"},
      {"GameUtil.SpriteAtlasBack(1, A)", "error: base.Action<SpriteAtlas> expected, got number"},
      {"#GameUtil.SpriteAtlasGetSprites(A)", "2"},
      {"tostring(GameUtil.SpriteAtlasGetSprites(A)[2])", "b (Sprite)"},
      {"GameUtil.SpriteAtlasGetSprites(nil)", "error: spriteAtlas"},
      {"(function() local n = 0 GameUtil.Test(function(...) n = n + 1 + select('#', ...) end) return n end)()", "1"},
      {"GameUtil.Test(nil)", "error: complete is null"},
      {"GameUtil.Test(function() error('from the callback', 0) end)", "error: from the callback"},
  });

  auto util = engine::GameObject::Create("Singleton")->AddComponent<GameUtil>();
  Run("shots = 0 GameUtil.CaptureScreen(function(t) shot, shots = t, shots + 1 end)");
  Expect("shots", "0");  // not before the frame is rendered
  player.RunFrame();
  player.RunFrame();
  Expect("shots", "1");
  Expect("tostring(shot):match('Texture2D') ~= nil", "true");
}

// The members that the interface layer adds through the hook join the same class table.
TEST_F(CoreBindings, GameUtilTakesTheRightToLeftMembersThroughItsHook) {
  Expect("GameUtil.RtlProbe", "error: RtlProbe");
  GameUtilWrap::rtlMembers = [](lua::Registrar& r) {
    r.RegFunction("RtlProbe", lua::Function<GameUtil, &GameUtil::GetetDeviceName>);
  };
  Global([this](lua::Registrar&) { GameUtilWrap::Register(*state); });
  GameUtilWrap::rtlMembers = nullptr;
  ExpectAll({{"GameUtil.RtlProbe() == GameUtil.GetetDeviceName()", "true"}, {"GameUtil.HavePackage ~= nil", "true"}});
}

TEST_F(CoreBindings, GameUtilSceneHelpersAndTheComponent) {
  auto canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto raycaster = canvas->AddComponent<engine::GraphicRaycaster>();
  auto element = engine::GameObject::CreateUI("Image");
  element->transform().SetParent(canvas->transform_ptr(), false);
  auto& rt = static_cast<engine::RectTransform&>(element->transform());
  rt.set_pivot({0, 0});
  rt.set_sizeDelta({100, 50});
  element->AddComponent<engine::Image>();
  SetGlobal("R", raycaster);

  auto particles = engine::GameObject::Create("Smoke")->AddComponent<engine::ParticleSystem>();
  SetGlobal("P", particles);
  lua::PushObjectCopy(state->L(), engine::EmitParams{});
  lua_setglobal(state->L(), "E");
  auto util = engine::GameObject::Create("Singleton")->AddComponent<GameUtil>();
  SetGlobal("U", util);

  ExpectAll({
      {"GameUtil.IsPointerOverUIObject(Vector2.New(20, 20))", "true"},
      {"GameUtil.IsPointerOverUIObject(Vector2.New(200, 20))", "false"},
      {"GameUtil.IsPointerOverUIObject(5)", "error: "},
      {"rawequal(GameUtil.Raycaster, R)", "true"},  // cached by the pointer test
      {"(function() GameUtil.Raycaster = nil return GameUtil.Raycaster end)()", "nil"},
      {"(function() GameUtil.Raycaster = R return rawequal(GameUtil.Raycaster, R) end)()", "true"},
      {"(function() GameUtil.Raycaster = P end)()", "error: GraphicRaycaster expected, got ParticleSystem"},
      {"GameUtil.EmitParams(P, E, 2.5, 45, 0.25, 1, 2, 3, 4)", "nil"},
      {"GameUtil.EmitParams(P, E, 1)", "error: no overload for method takes '3' arguments"},
      {"GameUtil.EmitParams(E, E, 1, 0, 1, 0, 0, 0, 1)", "error: ParticleSystem expected, got EmitParams"},
      {"tostring(U)", "Singleton (GameUtil)"},
      {"GameUtil.__eq(U, U)", "true"},
      {"GameUtil.__eq(U, nil)", "false"},
      {"rawequal(U, GameUtil.Raycaster)", "false"},
      {"rawequal(U.Raycaster, R)", "true"},  // statics read through objects too
  });
  ASSERT_EQ(particles->particleCount(), 4);
  EXPECT_EQ(particles->particles()[0].startLifetime, 2.5f);
  EXPECT_EQ(particles->particles()[0].position, (engine::Vector3{1, 2, 3}));

  engine::Object::DestroyImmediate(util->gameObject());
  Expect("GameUtil.__eq(U, nil)", "true");  // a destroyed component equals nil
}

TEST_F(CoreBindings, GameUtilFilesProcessesAndPlatform) {
  const std::string script = dir + "/tools/args.sh";
  fs::create_directories(dir + "/tools");
  Put(script, "#!/bin/sh\nprintf '[%s]' \"$@\" > args.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  Put(dir + "/hash.txt", "abc");
  ExpectAll({
      {"GameUtil.CreateDirectory(D .. '/made/deeper/file.txt')", "nil"},
      {"GameUtil.MD5File(D .. '/hash.txt')", GameUtil::MD5("abc").c_str()},
      {"GameUtil.DeleteFile(D .. '/hash.txt')", "nil"},
      {"GameUtil.DeleteFile(D .. '/hash.txt')", "nil"},  // already gone
      {"GameUtil.ExecuteBat(D .. '/tools/args.sh', \"one 'two words'\")", "nil"},
      {"GameUtil.ExecuteBat(D .. '/tools/args.sh')", "error: invalid arguments to method: GameUtil.ExecuteBat"},
      {"GameUtil.ExecuteBat(D .. '/tools/args.sh', 'x', 1)", "error: boolean expected, got number"},
  });
  EXPECT_TRUE(fs::is_directory(dir + "/made/deeper"));
  EXPECT_FALSE(fs::exists(dir + "/hash.txt"));
  EXPECT_EQ(Get(dir + "/tools/args.txt"), "[one][two words]");
  Expect("GameUtil.ExecuteBat(D .. '/tools/args.sh', 'three', false)", "nil");
  EXPECT_EQ(Get(dir + "/tools/args.txt"), "[three]");

  // Without an explorer on the path OpenDir only logs.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir.c_str(), 1);
  engine::Debug::set_muted(true);
  Expect("GameUtil.OpenDir(D)", "nil");
  engine::Debug::set_muted(false);
  ::setenv("PATH", path.c_str(), 1);

  Run("GameUtil.SetLog(false)");
  EXPECT_FALSE(engine::Debug::logEnabled());
  Run("GameUtil.SetLog(true)");
  EXPECT_TRUE(engine::Debug::logEnabled());
  Run("GameUtil.Quit()");
  EXPECT_TRUE(engine::Application::isQuitting());

  // Android only: the activity and the app's installer class, else failures.
  Expect("GameUtil.HavePackage('com.example')", "false");
  Expect("GameUtil.GetetDeviceUID()", "error: ");
  engine::Application::set_platform(engine::RuntimePlatform::Android);
  sdk::FakeAndroid::set_imei(0, sdk::JavaAnswer::Text("IMEI-0"));
  sdk::FakeAndroid::set_installedPackages({"com.example"});
  ExpectAll({
      {"GameUtil.GetetDeviceUID()", "IMEI-0"},
      {"GameUtil.HavePackage('com.example')", "true"},
      {"tostring(GameUtil.GetCurrentActivity() ~= nil)", "true"},
      {"GameUtil.installApk('/sdcard/u.apk')", "nil"},
  });
  EXPECT_THAT(sdk::FakeAndroid::calls(), testing::Contains("UTool.installApk(/sdcard/u.apk)"));
  sdk::FakeAndroid::set_imei(0, sdk::JavaAnswer::Null());
  sdk::FakeAndroid::set_imei(1, sdk::JavaAnswer::Null());
  sdk::FakeAndroid::set_meid(sdk::JavaAnswer::Null());
  Expect("GameUtil.GetetDeviceUID()", "nil");
}

TEST_F(CoreBindings, ZipUtilSynchronousFormsCallScriptFunctions) {
  Put(dir + "/f.txt", "hello");
  fs::create_directories(dir + "/tree/sub");
  Put(dir + "/tree/sub/g.txt", "world");
  engine::Debug::set_muted(true);
  ExpectAll({
      {"tostring(ZipUtil.New())", "ZipUtil"},
      {"ZipUtil.New(1)", "error: invalid arguments to ctor method: ZipUtil.New"},
      {"(function() local seen = {} "
       "ZipUtil.PackFile(D .. '/f.txt', D .. '/f.zip', function(d, t) seen[#seen + 1] = tostring(d) .. '/' .. tostring(t) end, "
       "function() seen[#seen + 1] = 'done' end) return table.concat(seen, ',') end)()",
       "5/5,done"},
      {"ZipUtil.PackFile(D .. '/f.txt', D .. '/plain.zip')", "nil"},
      {"(function() local n = ZipUtil.GetFileList(D .. '/f.zip') return #n .. n[1] end)()", "1f.txt"},
      {"(function() local r = 'unset' ZipUtil.UnpackFile(D .. '/out', D .. '/f.zip', nil, "
       "function(e) r = tostring(e) end) return r end)()",
       "nil"},
      {"ZipUtil.PackDirectory(D .. '/tree', D .. '/t.zip', nil, nil, 9, 'pw')", "nil"},
      {"(function() local r ZipUtil.UnpackFile(D .. '/out2', D .. '/t.zip', nil, function(e) r = e end, 'pw') "
       "return tostring(r) end)()",
       "nil"},
      {"(function() local r ZipUtil.UnpackFile(D .. '/out3', D .. '/t.zip', nil, function(e) r = e end, 'bad') "
       "return type(r) end)()",
       "string"},
      {"(function() local r local n = ZipUtil.GetFileList(D .. '/missing.zip', function(e) r = e end) "
       "return tostring(n) .. ' ' .. type(r) end)()",
       "nil string"},
      // A nil password is no password.
      {"ZipUtil.PackFile(D .. '/f.txt', D .. '/n.zip', nil, nil, 6, nil)", "nil"},
      {"(function() local r = 'unset' ZipUtil.UnpackFile(D .. '/out4', D .. '/n.zip', nil, "
       "function(e) r = tostring(e) end, nil) return r end)()",
       "nil"},
      {"(function() local n = ZipUtil.GetFileList(D .. '/n.zip', nil, nil) return #n .. n[1] end)()", "1f.txt"},
      {"ZipUtil.PackFile(nil, D .. '/e.zip')", "error: string expected, got nil"},
      {"ZipUtil.PackFile(D .. '/f.txt', D .. '/e.zip', function() error('stop here', 0) end)", "error: stop here"},
      {"ZipUtil.PackFile(D .. '/f.txt')", "error: invalid arguments to method: ZipUtil.PackFile"},
      {"ZipUtil.PackFile(D .. '/f.txt', D .. '/x.zip', 1)", "error: base.Action<long,long> expected, got number"},
      {"ZipUtil.UnpackFile(D, D .. '/f.zip', nil, nil, 'pw', 1)", "error: invalid arguments to method: ZipUtil.UnpackFile"},
  });
  engine::Debug::set_muted(false);
  EXPECT_EQ(Get(dir + "/out/f.txt"), "hello");
  EXPECT_EQ(Get(dir + "/out2/sub/g.txt"), "world");
}

// Polls a record handed to Lua as global `name` until it settles.
void AwaitRecord(lua::LuaState& s, const char* name) {
  lua_getglobal(s.L(), name);
  std::shared_ptr<AsyncArgs> rec = lua::ToSharedObject<AsyncArgs>(s.L(), -1);
  lua_pop(s.L(), 1);
  ASSERT_NE(rec, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!rec->isDone && rec->error.empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(CoreBindings, ZipUtilAsynchronousFormsReturnRecords) {
  Put(dir + "/f.txt", "hello");
  Run("A1 = ZipUtil.PackFileAsync(D .. '/f.txt', D .. '/a.zip')");
  AwaitRecord(*state, "A1");
  Run("A2 = ZipUtil.UnpackFileAsync(D .. '/out', D .. '/a.zip')");
  AwaitRecord(*state, "A2");
  Run("A3 = ZipUtil.UnpackFileAsync(D .. '/out', D .. '/missing.zip', '')");
  AwaitRecord(*state, "A3");
  fs::create_directories(dir + "/tree");
  Put(dir + "/tree/g.txt", "world!");
  Run("A4 = ZipUtil.PackDirectoryAsync(D .. '/tree', D .. '/t.zip', 0, 'pw')");
  AwaitRecord(*state, "A4");
  Run("A5 = ZipUtil.UnpackFileAsync(D .. '/out5', D .. '/t.zip', nil)");  // no password: refused
  AwaitRecord(*state, "A5");
  ExpectAll({
      {"tostring(A1)", "AsyncArgs"},
      {"A1.isDone and tostring(A1.total) .. ' ' .. A1.progress", "5 1"},
      {"A2.isDone and A2.error == ''", "true"},
      {"A3.isDone == false and #A3.error > 0", "true"},
      {"A4.isDone and tostring(A4.cur)", "6"},
      {"A5.isDone == false and #A5.error > 0", "true"},
      {"ZipUtil.UnpackFileAsync(D)", "error: invalid arguments to method: ZipUtil.UnpackFileAsync"},
      {"ZipUtil.PackFileAsync(D, D, 'x')", "error: number expected, got string"},
  });
  EXPECT_EQ(Get(dir + "/out/f.txt"), "hello");
}

TEST_F(CoreBindings, AsyncArgsFieldsReadAndWrite) {
  Run("a = AsyncArgs.New() t = {} f = function(x) got = x end");
  ExpectAll({
      {"tostring(a.cur) .. tostring(a.total) .. a.progress .. tostring(a.isDone)", "000false"},
      {"a.arg == nil and a.complete == nil and a.loadAction == nil and a.error == ''", "true"},
      {"(function() a.cur = 5 return tostring(a.cur) end)()", "5"},
      {"(function() a.total = int64.new('9007199254740993') return tostring(a.total) end)()", "9007199254740993"},
      {"(function() a.progress = 0.25 return a.progress end)()", "0.25"},
      {"(function() a.isDone = true return a.isDone end)()", "true"},
      {"(function() a.arg = t return rawequal(a.arg, t) end)()", "true"},
      {"(function() a.arg = a return rawequal(a.arg, a) end)()", "true"},
      {"(function() a.arg = 'x' return a.arg end)()", "x"},
      {"(function() a.complete = f return tostring(a.complete) end)()", "base.Action<string>"},
      {"(function() a.loadAction = f a.loadAction = nil return a.loadAction end)()", "nil"},
      {"(function() a.error = 'bad' return a.error end)()", "bad"},
      {"AsyncArgs.New(1)", "error: invalid arguments to ctor method: AsyncArgs.New"},
      {"(function() a.isDone = nil end)()", "error: boolean expected, got nil"},
      {"(function() a.cur = 'x' end)()", "error: long expected, got string"},
      {"(function() a.complete = 1 end)()", "error: base.Action<string> expected, got number"},
      {"AsyncArgs.cur", "error: attempt to index cur on a nil value"},
      {"(function() a.nope = 1 end)()", "error: nope"},
  });

  // The native side sees what scripts wrote, and calls back into them.
  lua_getglobal(state->L(), "a");
  std::shared_ptr<AsyncArgs> rec = lua::ToSharedObject<AsyncArgs>(state->L(), -1);
  lua_pop(state->L(), 1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->cur, 5);
  EXPECT_EQ(rec->error.load(), "bad");
  rec->complete("from native");
  Expect("got", "from native");
  lua::PushObject(state->L(), rec);
  lua_setglobal(state->L(), "again");
  Expect("rawequal(a, again)", "true");

  // A callback stored natively reads back as a callback object of its type.
  rec->loadAction = base::Action<>::FromCallable([] {});
  Expect("tostring(a.loadAction)", "base.Action");
}

TEST_F(CoreBindings, HttpHelperInstanceIsTheLiveComponent) {
  auto helper = engine::GameObject::Create("Singleton")->AddComponent<HttpHelper>();
  SetGlobal("H", helper);
  ExpectAll({
      {"rawequal(HttpHelper.Instance, H)", "true"},
      {"tostring(HttpHelper.Instance)", "Singleton (HttpHelper)"},
      {"HttpHelper.__eq(H, HttpHelper.Instance)", "true"},
      {"HttpHelper.__eq(H)", "error: no overload for method takes '1' arguments"},
      {"(function() HttpHelper.Instance = H end)()",
       "error: field or property Instance of class HttpHelper is read-only"},
      {"HttpHelper.New", "error: New"},
  });
  engine::Object::DestroyImmediate(helper->gameObject());
  Expect("HttpHelper.Instance", "nil");
}

}  // namespace
}  // namespace kvl
