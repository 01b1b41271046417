// The asset-bundle loader over real bundle files: folder choice, prefix offsets, the
// frame-by-frame poll, release, the platform manifest, and broken bundles.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "HostFixture.h"
#include "core/EncryptUtil.h"
#include "host/AssetLoader.h"
#include "host/AssetLoaderWrap.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Component.h"
#include "platform/lua_engine/Bind.h"

namespace kvl::test {
namespace {

using engine::AssetBundle;
using engine::AssetBundleManifest;
using engine::AssetType;
using engine::BundleContents;
using engine::BundleEntryKind;
using engine::BundleError;
using engine::TextAsset;
namespace bf = engine::bundle_file;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Keeps the given order and does not look for duplicate or empty names, which the Encode test uses
// to build contents that must be refused.
BundleContents Texts(std::initializer_list<std::pair<const char*, const char*>> assets) {
  BundleContents c;
  for (auto [name, text] : assets) c.entries.push_back({BundleEntryKind::Text, name, Bytes(text)});
  return c;
}

// Creates missing folders and replaces an existing file, so a test can write one path again and
// again.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The number of filler bytes in front of a bundle stored under this name. It must use the same
// modulus as StoreBundle, or the offset would miss the start of the bundle.
int PrefixOf(std::string_view name) { return EncryptUtil::BundlePrefixLength(name, EncryptUtil::BundleModulus()); }

// The first of "n0", "n1", ... whose filler length satisfies `ok`.
template <class Pred>
std::string NameWhere(Pred ok) {
  // The search has no upper limit, so a condition that no name meets would never return.
  for (int i = 0;; ++i) {
    std::string n("n");
    n += std::to_string(i);
    if (ok(PrefixOf(n))) return n;
  }
}

// The stored form: filler for `prefixName` (the file's own name unless given), then the bundle.
void StoreBundle(const fs::path& file, const BundleContents& c, std::string prefixName = {}) {
  // Only the last path component counts, so "b" and "other/b" are stored with the same filler.
  if (prefixName.empty()) prefixName = file.filename().string();
  WriteBytes(file, EncryptUtil::EncryptAB(prefixName, bf::Encode(c), EncryptUtil::BundleModulus()));
}

std::vector<std::string> TextsOf(const AssetLoader::Assets& assets) {
  std::vector<std::string> out;
  // Each asset must be a TextAsset, because the result of the cast is used at once. Lists that may
  // hold a manifest cannot be passed here.
  for (const auto& a : assets) out.push_back(std::dynamic_pointer_cast<TextAsset>(a)->text());
  return out;
}

class AssetLoaderTest : public HostTest {
 protected:
  void SetUp() override {
    // Has to run first: it resets Config, which would discard the folders set below.
    HostTest::SetUp();
    Config::ResPath = (root_ / "res").string() + "/";
    Config::ExResPath = (root_ / "exres").string() + "/";
    Config::StreamingAssetsPath = (root_ / "packaged").string() + "/";
    // This folder lies inside the packaged one, so removing "packaged" removes both.
    Config::StreamingExAssetsPath = (root_ / "packaged" / "exres").string() + "/";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_->RunFrame();
  }
  // Polls once per frame; the assets, or none after `maxFrames`.
  std::optional<AssetLoader::Assets> Poll(AssetLoader& loader, int maxFrames = 4) {
    // Makes up to five reads with four frames between them. Reading assets() is not passive: the
    // first read after the bundle arrives starts the asset load, so running frames without reading
    // would not finish it. An empty result covers both "failed" and "not yet", and loader.error
    // tells them apart.
    for (int i = 0; i < maxFrames; ++i) {
      if (auto a = loader.assets()) return a;
      player_->RunFrame();
    }
    return loader.assets();
  }
};

// --- folder choice and prefixes ---------------------------------------------

TEST_F(AssetLoaderTest, ChoosesTheDownloadedCopyBeforeThePackagedOne) {
  struct Case {
    const char* label;
    // exRes is the argument of a single load, useExRes the global setting in Config.
    bool exRes, useExRes;
    std::vector<const char*> present;  // folders holding a copy; each copy names its folder
    const char* expect;                // nullptr: the load fails
  };
  // With exRes set, the packaged exres copy serves as a fallback only while UseExRes is off. The
  // last row also has a copy in "res" and still fails, so an exres load does not fall back to the
  // ordinary folder.
  const Case cases[] = {
      {"res over packaged", false, true, {"res", "packaged"}, "res"},
      {"packaged fallback", false, true, {"packaged"}, "packaged"},
      {"nowhere", false, true, {}, nullptr},
      {"exres over packaged", true, false, {"exres", "packaged/exres"}, "exres"},
      {"exres with UseExRes", true, true, {"exres", "packaged/exres"}, "exres"},
      {"packaged exres without UseExRes", true, false, {"packaged/exres"}, "packaged/exres"},
      {"no packaged exres with UseExRes", true, true, {"packaged/exres", "res"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Copies left by the previous row would otherwise take part in the choice.
    fs::remove_all(root_ / "res");
    fs::remove_all(root_ / "exres");
    fs::remove_all(root_ / "packaged");
    // Each copy contains the name of its folder, so the loaded text tells which one was opened.
    for (const char* folder : c.present) StoreBundle(root_ / folder / "ui" / "main", Texts({{"where.txt", folder}}));
    Config::UseExRes = c.useExRes;
    AssetLoader loader;
    loader.LoadAsync("ui/main", std::nullopt, true, c.exRes);
    auto assets = Poll(loader);
    if (c.expect) {
      ASSERT_TRUE(assets);
      EXPECT_EQ(TextsOf(*assets), std::vector<std::string>{c.expect});
      EXPECT_FALSE(loader.error);
    } else {
      EXPECT_FALSE(assets);
      EXPECT_EQ(loader.error, "assetBundleCreateRequest isDone, no  assetBundle!");
      // A failed load also drops its request, and reading again still gives nothing.
      EXPECT_FALSE(loader.assetBundleCreateRequest);
      EXPECT_FALSE(loader.assets());
    }
  }
}

TEST_F(AssetLoaderTest, OpensEachBundlePastTheFillerOfItsOwnName) {
  // Names with different filler lengths, the first not empty.
  const std::string a = NameWhere([](int n) { return n > 0; });
  const std::string b = NameWhere([&](int n) { return n != PrefixOf(a); });
  // Must differ from the length for a, because the file of this name is stored with a's filler.
  // With equal lengths the offset would fit by chance and the load would succeed.
  const std::string wrong = NameWhere([&](int n) { return n != PrefixOf(a) && n != PrefixOf(b); });
  StoreBundle(root_ / "res" / a, Texts({{"t", "a"}}));
  StoreBundle(root_ / "res" / b, Texts({{"t", "b"}}));
  StoreBundle(root_ / "res" / "other" / a, Texts({{"t", "other a"}}));  // same name, same filler
  StoreBundle(root_ / "res" / wrong, Texts({{"t", "x"}}), a);           // filler of another name

  for (auto [path, text] : {std::pair{a, "a"}, {b, "b"}, {"other/" + a, "other a"}}) {
    AssetLoader loader;
    loader.LoadAsync(path, std::nullopt, false, false);
    auto assets = Poll(loader);
    ASSERT_TRUE(assets) << path;
    EXPECT_EQ(TextsOf(*assets), std::vector<std::string>{text});
  }
  AssetLoader loader;
  loader.LoadAsync(wrong, std::nullopt, false, false);
  EXPECT_FALSE(Poll(loader));
  EXPECT_TRUE(loader.error);
}

// --- the poll ---------------------------------------------------------------

TEST_F(AssetLoaderTest, PollGivesNothingUntilBundleAndAssetsHaveLoaded) {
  StoreBundle(root_ / "res" / "b", Texts({{"one.txt", "1"}, {"two.txt", "2"}}));
  AssetLoader loader;
  // LoadAsync has to clear the error of an earlier load, or a poller would take it for a failure
  // of the new one.
  loader.error = "left over";
  loader.LoadAsync("b", std::nullopt, false, false);
  EXPECT_EQ(loader.path, "b");
  EXPECT_FALSE(loader.error);
  EXPECT_FALSE(loader.assets());
  ASSERT_TRUE(loader.assetBundleCreateRequest);
  EXPECT_FALSE(loader.assetBundleCreateRequest->isDone());

  Frames(1);  // the bundle arrives; the first read starts the asset load
  EXPECT_TRUE(loader.assetBundleCreateRequest->isDone());
  // Although the bundle is there, this read returns nothing: it only issues assetBundleRequest,
  // whose result needs one more frame.
  EXPECT_FALSE(loader.assets());
  ASSERT_TRUE(loader.assetBundleRequest);
  EXPECT_FALSE(loader.error);

  Frames(1);
  auto assets = loader.assets();
  ASSERT_TRUE(assets);
  EXPECT_EQ(TextsOf(*assets), (std::vector<std::string>{"1", "2"}));
  // The asset name is the stored name without its extension.
  EXPECT_EQ((*assets)[0]->name(), "one");
  EXPECT_EQ(loader.assets()->at(1), (*assets)[1]) << "later reads hand out the same assets";
}

// A load started inside a frame is not done in that frame's render step.
TEST_F(AssetLoaderTest, LoadStartedInAFrameCompletesInTheNext) {
  StoreBundle(root_ / "res" / "b", Texts({{"t", "x"}}));
  // Issues the load from inside Update, and only once, because later updates find the request
  // already set.
  struct Starter : engine::ScriptComponent {
    std::string file;
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    void Update() override {
      if (!request) request = AssetBundle::LoadFromFileAsync(file, 0, PrefixOf("b"));
    }
  };
  auto starter = engine::GameObject::Create("starter")->AddComponent<Starter>();
  starter->file = (root_ / "res" / "b").string();
  Frames(1);  // Start and the first Update
  ASSERT_TRUE(starter->request);
  // In the test above, a load started between frames was done after one frame. This one began
  // during the frame's own updates and must still be pending at its end.
  EXPECT_FALSE(starter->request->isDone());
  Frames(1);
  EXPECT_TRUE(starter->request->isDone());
  EXPECT_TRUE(starter->request->assetBundle());
}

TEST_F(AssetLoaderTest, TypeSelectsTheAssetsTaken) {
  BundleContents c = Texts({{"a.txt", "a"}});
  c.entries.push_back({BundleEntryKind::Manifest, "AssetBundleManifest", Bytes(R"({"bundles": []})")});
  StoreBundle(root_ / "res" / "mixed", c);
  // The bundle holds one text and one manifest. No type and the base type Object both take the two
  // of them, and a type that matches neither gives an empty list, which is still a finished load
  // and not a missing result.
  const std::pair<std::optional<AssetType>, std::size_t> cases[] = {
      {std::nullopt, 2}, {AssetType::Of<engine::Object>(), 2}, {AssetType::Of<TextAsset>(), 1},
      {AssetType::Of<AssetBundleManifest>(), 1}, {AssetType::Of<AssetBundle>(), 0}};
  for (const auto& [type, count] : cases) {
    AssetLoader loader;
    loader.LoadAsync("mixed", type, false, false);
    auto assets = Poll(loader);
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->size(), count) << (type ? type->name : "none");
    for (const auto& a : *assets) EXPECT_TRUE(!type || type->Matches(*a));
    loader.Destroy();
  }
}

TEST_F(AssetLoaderTest, StreamedSceneBundleYieldsItselfWithoutAnAssetLoad) {
  BundleContents c;
  c.streamedScene = true;
  c.entries.push_back({BundleEntryKind::Scene, "Sea.scene", Bytes("scene")});
  StoreBundle(root_ / "res" / "sea", c);
  AssetLoader loader;
  loader.LoadAsync("sea", std::nullopt, false, false);
  Frames(1);
  // The second read shows that a scene bundle does not start an asset load later either. Its only
  // "asset" is the bundle object, ready after a single frame.
  for (int read = 0; read < 2; ++read) {
    auto assets = loader.assets();
    ASSERT_TRUE(assets);
    ASSERT_EQ(assets->size(), 1u);
    EXPECT_EQ(assets->front(), loader.assetBundleCreateRequest->assetBundle());
    EXPECT_FALSE(loader.assetBundleRequest);
  }
  EXPECT_EQ(loader.assetBundleCreateRequest->assetBundle()->GetAllScenePaths(), std::vector<std::string>{"Sea.scene"});
}

// --- release ----------------------------------------------------------------

TEST_F(AssetLoaderTest, DestroyReleasesTheBundleAndOptionallyItsAssets) {
  StoreBundle(root_ / "res" / "b", Texts({{"t", "x"}}));
  for (bool unloadAll : {false, true}) {
    AssetLoader loader;
    loader.LoadAsync("b", std::nullopt, false, false);
    auto assets = Poll(loader);
    ASSERT_TRUE(assets);
    // This pointer and the assets list keep the C++ objects reachable, so their state can still be
    // queried after the loader lets go of them.
    auto bundle = loader.assetBundleCreateRequest->assetBundle();
    if (unloadAll) loader.Destroy(true);
    else loader.Destroy();
    EXPECT_FALSE(loader.assetBundleCreateRequest);
    EXPECT_FALSE(loader.assetBundleRequest);
    EXPECT_TRUE(bundle->unloaded());
    EXPECT_FALSE(engine::Object::IsAlive(bundle));
    // Destroy() without an argument unloads the bundle but leaves assets already handed out alive.
    // Destroy(true) ends those as well.
    EXPECT_EQ(engine::Object::IsAlive(assets->front()), !unloadAll);
    // After a plain Destroy() the loader no longer holds the bundle, so a later Destroy(true)
    // cannot reach the surviving assets. The choice has to be made in the first call.
    loader.Destroy(true);  // a second call does nothing
    EXPECT_EQ(engine::Object::IsAlive(assets->front()), !unloadAll);
    EXPECT_FALSE(loader.assets());
  }
}

TEST_F(AssetLoaderTest, DestroyWhileLoadingUnloadsTheBundleOnArrival) {
  StoreBundle(root_ / "res" / "b", Texts({{"t", "x"}}));
  AssetLoader loader;
  loader.LoadAsync("b", std::nullopt, false, false);
  // Kept here because Destroy clears the loader's own reference. The pending load is not
  // cancelled: it completes in the next frame with a bundle that is already unloaded.
  auto request = loader.assetBundleCreateRequest;
  loader.Destroy();
  Frames(1);
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(request->assetBundle());
  EXPECT_TRUE(request->assetBundle()->unloaded());
}

// --- bundle API -------------------------------------------------------------

TEST_F(AssetLoaderTest, AssetsAreFoundByStoredOrAssetNameAndUnknownNamesFail) {
  auto bytes = bf::Encode(Texts({{"icons/ship.png", "png"}, {"ship.txt", "txt"}}));
  auto bundle = AssetBundle::LoadFromMemory(bytes, "b");
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"icons/ship.png", "ship.txt"}));
  // Both entries have the asset name "ship", so the one stored first wins. The full stored name
  // "ship.txt" reaches the second.
  auto png = std::dynamic_pointer_cast<TextAsset>(bundle->LoadAsset("ship"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->text(), "png") << "asset names match in stored order";
  EXPECT_EQ(bundle->LoadAsset("ship.txt")->name(), "ship");
  EXPECT_EQ(bundle->LoadAsset("ship"), png) << "one instance per asset";
  // A known name with the wrong type gives null, while an unknown name throws.
  EXPECT_EQ(bundle->LoadAsset("ship", AssetType::Of<AssetBundleManifest>()), nullptr);
  try {
    bundle->LoadAsset("nope");
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "the asset bundle 'b' has no asset 'nope'");
  }
  bundle->Unload(false);
  // An unloaded bundle refuses lookups, even for an asset it handed out before, while that asset
  // itself stays alive.
  EXPECT_THROW(bundle->LoadAsset("ship"), std::logic_error);
  EXPECT_TRUE(engine::Object::IsAlive(png));
}

// --- the platform manifest --------------------------------------------------

BundleContents ManifestContents(const std::vector<engine::ManifestRecord>& records) {
  BundleContents c;
  std::string json = AssetBundleManifest::Serialize(records);
  // The entry name matters, as the manifest is looked up by it: the failure test below gets null
  // from a bundle that lacks this name.
  c.entries.push_back({BundleEntryKind::Manifest, "AssetBundleManifest", Bytes(json)});
  return c;
}

TEST_F(AssetLoaderTest, ManifestIsReadFromOffsetZeroUnderThePlatformName) {
  const engine::Hash128 h = engine::Hash128::Parse("00112233445566778899aabbccddeeff");
  const auto records = std::vector<engine::ManifestRecord>{
      {"common", h, {}}, {"ships", h, {"common"}}, {"ui/main", engine::Hash128{}, {"ships", "common"}}};
  const std::pair<engine::RuntimePlatform, const char*> platforms[] = {
      {engine::RuntimePlatform::Android, "Android"},
      {engine::RuntimePlatform::IPhonePlayer, "IOS"},
      {engine::RuntimePlatform::WindowsPlayer, "Window"},
      {engine::RuntimePlatform::LinuxEditor, "Window"}};
  for (auto [platform, file] : platforms) {
    engine::Application::set_platform(platform);
    // Written without filler, unlike the other bundles under "res", because the manifest is read
    // from the start of the file.
    WriteBytes(root_ / "res" / file, bf::Encode(ManifestContents(records)));
    auto manifest = AssetLoader::LoadAssetBundleManifest();
    ASSERT_TRUE(manifest) << file;
    EXPECT_TRUE(engine::Object::IsAlive(manifest));
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"common", "ships", "ui/main"}));
    // Two platforms share the name Window, and a leftover file could hide that the wrong name was
    // being opened.
    fs::remove(root_ / "res" / file);
  }
  WriteBytes(root_ / "res" / "Window", bf::Encode(ManifestContents(records)));
  engine::Application::set_platform(engine::RuntimePlatform::WindowsPlayer);
  auto m = AssetLoader::LoadAssetBundleManifest();
  // The full list is transitive and holds "common" once, although ui/main reaches it both directly
  // and through "ships". The direct list keeps the recorded order.
  EXPECT_EQ(m->GetAllDependencies("ui/main"), (std::vector<std::string>{"common", "ships"}));
  EXPECT_EQ(m->GetDirectDependencies("ui/main"), (std::vector<std::string>{"ships", "common"}));
  EXPECT_EQ(m->GetAssetBundleHash("ships").ToString(), "00112233445566778899aabbccddeeff");
  // A default Hash128 is still invalid after being written and read back. Unknown bundles likewise
  // give an empty list or an invalid hash and do not throw.
  EXPECT_FALSE(m->GetAssetBundleHash("ui/main").isValid());
  EXPECT_TRUE(m->GetAllDependencies("unknown").empty());
  EXPECT_FALSE(m->GetAssetBundleHash("unknown").isValid());
}

TEST_F(AssetLoaderTest, ManifestFailuresAreClear) {
  // The outcomes differ by cause: no file throws BundleError, a bundle without the entry gives
  // null, and an entry of the wrong type throws an error about the cast.
  EXPECT_THROW(AssetLoader::LoadAssetBundleManifest(), BundleError) << "no manifest bundle";

  WriteBytes(root_ / "res" / "Window", bf::Encode(Texts({{"other", "x"}})));
  EXPECT_EQ(AssetLoader::LoadAssetBundleManifest(), nullptr);

  WriteBytes(root_ / "res" / "Window", bf::Encode(Texts({{"AssetBundleManifest", "x"}})));
  try {
    AssetLoader::LoadAssetBundleManifest();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot cast"), std::string::npos) << e.what();
  }

  // A filler in front of the manifest bundle is not skipped.
  StoreBundle(root_ / "res" / "Window", ManifestContents({}), NameWhere([](int n) { return n > 0; }));
  // The filler name was chosen for a length above zero. With a length of zero the file would be a
  // valid manifest bundle.
  EXPECT_THROW(AssetLoader::LoadAssetBundleManifest(), BundleError);
}

// --- broken bundles ---------------------------------------------------------

TEST_F(AssetLoaderTest, BrokenBundlesFailWithAClearError) {
  const auto good = bf::Encode(Texts({{"a.txt", "hello"}, {"b.txt", "world"}}));
  using Mutate = std::function<std::vector<uint8_t>(std::vector<uint8_t>)>;
  const auto corruptManifest = [](std::string json) {
    // Ignores the bytes it is given and encodes a new bundle, so the header and checksum are
    // correct and only the parsing of the manifest can fail.
    return [json](std::vector<uint8_t>) {
      BundleContents c;
      c.entries.push_back({BundleEntryKind::Manifest, "AssetBundleManifest", Bytes(json)});
      return bf::Encode(c);
    };
  };
  struct Case {
    const char* label;
    Mutate mutate;
    const char* message;
  };
  // The mutations change single fields: byte 4 is the version, byte 6 the flags, and the last byte
  // belongs to the checksummed body. Size faults are reported in both directions, one byte too few
  // and one too many.
  const Case cases[] = {
      {"empty", [](auto) { return std::vector<uint8_t>{}; }, "truncated bundle header (0 of 24 bytes)"},
      {"short header", [](auto b) { b.resize(10); return b; }, "truncated bundle header (10 of 24 bytes)"},
      {"cut body", [](auto b) { b.pop_back(); return b; }, "truncated bundle ("},
      {"stray tail", [](auto b) { b.push_back(0); return b; }, "1 stray bytes after the end of the bundle"},
      {"bad magic", [](auto b) { b[0] = 'X'; return b; }, "not an asset bundle"},
      {"version", [](auto b) { b[4] = 9; return b; }, "unsupported bundle version 9"},
      {"flags", [](auto b) { b[6] = 4; return b; }, "unknown bundle flags 4"},
      {"flipped byte", [](auto b) { b.back() ^= 1; return b; }, "checksum mismatch"},
      {"manifest not json", corruptManifest("{\"bundles\": ["), "corrupt manifest"},
      {"manifest unknown dependency", corruptManifest(R"({"bundles": [{"name": "a", "hash": "00112233445566778899aabbccddeeff", "dependencies": ["b"]}]})"),
       "depends on unknown bundle 'b'"},
      {"manifest bad hash", corruptManifest(R"({"bundles": [{"name": "a", "hash": "xyz"}]})"), "corrupt manifest"},
  };
  const fs::path file = root_ / "broken";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteBytes(file, c.mutate(good));
    try {
      AssetBundle::LoadFromFile(file.string());
      // A non-fatal failure, so the remaining rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const BundleError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // rfind with position 0 tests for a prefix: the message has to begin with the path of the
      // file.
      EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
    }
  }
}

TEST_F(AssetLoaderTest, BadOffsetsAndChecksumsFail) {
  const auto bytes = bf::Encode(Texts({{"a", "b"}}));
  const fs::path file = root_ / "b";
  WriteBytes(file, bytes);
  EXPECT_THROW(AssetBundle::LoadFromFile(file.string(), 0, bytes.size() + 1), BundleError);
  // An offset equal to the size is not beyond the end, but it leaves zero bytes for the header.
  EXPECT_THROW(AssetBundle::LoadFromFile(file.string(), 0, bytes.size()), BundleError);  // nothing left
  EXPECT_THROW(AssetBundle::LoadFromFile((root_ / "missing").string()), BundleError);
  EXPECT_THROW(AssetBundle::LoadFromFile(root_.string()), BundleError) << "a folder";
  const uint32_t crc = bf::BodyCrc(bytes, "b");
  EXPECT_TRUE(AssetBundle::LoadFromFile(file.string(), crc));
  // The checksum passed in is compared with the file's own, so being off by one is enough to
  // refuse an intact file.
  EXPECT_THROW(AssetBundle::LoadFromFile(file.string(), crc + 1), BundleError);

  // Asynchronously, the same failure ends the request without a bundle.
  auto request = AssetBundle::LoadFromFileAsync(file.string(), 0, bytes.size() + 1);
  // The asynchronous form does not throw. The request counts as done, has no bundle, and keeps the
  // message in error().
  Frames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_FALSE(request->assetBundle());
  EXPECT_NE(request->error().find("is beyond the end of the file"), std::string::npos) << request->error();
}

TEST_F(AssetLoaderTest, EncodeRefusesContentsItCouldNotReadBack) {
  BundleContents twice = Texts({{"a", "1"}, {"a", "2"}});
  BundleContents unnamed = Texts({{"", "1"}});
  BundleContents sceneInAssets = Texts({{"a", "1"}});
  sceneInAssets.entries.push_back({BundleEntryKind::Scene, "s", {}});
  BundleContents assetInScenes = Texts({{"a", "1"}});
  assetInScenes.streamedScene = true;
  // Each one breaks a single rule: a repeated name, an empty name, a scene among assets, and an
  // asset in a scene bundle.
  for (const BundleContents* c : {&twice, &unnamed, &sceneInAssets, &assetInScenes})
    EXPECT_THROW(bf::Encode(*c), BundleError);
}

// --- from scripts -----------------------------------------------------------

// The engine asset classes as far as these scripts use them.
void RegisterAssetClasses(lua::LuaState& state) {
  lua::Registrar r(state);
  r.BeginModule("");
  lua::RegisterTypeObjects(r);
  r.BeginClass<TextAsset>("TextAsset");
  r.RegVar("text", lua::Getter<TextAsset, &TextAsset::text>);
  r.EndClass();
  r.BeginClass<AssetBundleManifest>("AssetBundleManifest");
  r.RegFunction("GetAllAssetBundles", lua::Function<AssetBundleManifest, &AssetBundleManifest::GetAllAssetBundles>);
  r.EndClass();
  r.BeginClass<AssetBundle>("AssetBundle");
  r.EndClass();
  r.BeginHiddenClass<engine::AssetBundleCreateRequest>("AssetBundleCreateRequest");
  r.EndClass();
  AssetLoaderWrap::Register(state);
  r.EndModule();
}

class AssetLoaderScriptTest : public AssetLoaderTest {
 protected:
  void SetUp() override {
    AssetLoaderTest::SetUp();
    state_ = lua::test::NewState();
    RegisterAssetClasses(*state_);
  }
  void TearDown() override {
    // The script state goes first because its values can still refer to loaders and assets. The
    // base class then shuts the player down.
    state_.reset();
    AssetLoaderTest::TearDown();
  }
  // The value of a Lua expression as tostring gives it, or "error: <message>".
  std::string Eval(const std::string& expr) {
    // The text is placed after "return", so it must be an expression, and statements need a
    // function around them. tostring gives a string, which counts as true in Lua, so "and ... or"
    // picks the right branch even when the value is nil or false.
    state_->DoString("local ok, v = pcall(function() return " + expr +
                     " end) __result = ok and tostring(v) or ('error: ' .. tostring(v))");
    return state_->GetGlobal("__result").Get<std::string>();
  }
  std::unique_ptr<lua::LuaState> state_;
};

TEST_F(AssetLoaderScriptTest, ScriptsPollALoaderFrameByFrame) {
  BundleContents c = Texts({{"a.txt", "first"}, {"b.txt", "second"}});
  c.entries.push_back({BundleEntryKind::Manifest, "AssetBundleManifest", Bytes(R"({"bundles": []})")});
  StoreBundle(root_ / "res" / "ui" / "main", c);
  // l is a global, so the Eval calls below work on the same loader.
  state_->DoString("l = AssetLoader.New() l:LoadAsync('ui/main', typeof(TextAsset), true, false)");
  EXPECT_EQ(Eval("l.path"), "ui/main");
  EXPECT_EQ(Eval("l.type == typeof(TextAsset)"), "true");
  EXPECT_EQ(Eval("l.assetBundleCreateRequest ~= nil"), "true");
  EXPECT_EQ(Eval("l.assets"), "nil");
  Frames(1);
  EXPECT_EQ(Eval("l.assets"), "nil");
  Frames(1);
  // The bundle has three entries, but typeof(TextAsset) leaves the manifest out. Lua indexes start
  // at 1.
  EXPECT_EQ(Eval("#l.assets .. ' ' .. l.assets[1].text .. ' ' .. l.assets[2].text"), "2 first second");
  EXPECT_EQ(Eval("l.error"), "nil");

  state_->DoString("l.type = nil l:Destroy() l:LoadAsync('ui/main', nil, false, false)");
  Frames(1);
  EXPECT_EQ(Eval("l.assets"), "nil");  // starts the asset load
  Frames(1);
  EXPECT_EQ(Eval("#l.assets"), "3");
  EXPECT_EQ(Eval("tostring(l)"), "AssetLoader");

  // 'old' is set after LoadAsync, which would have cleared it, so the failing poll itself has to
  // replace it.
  state_->DoString("l:Destroy(true) l:LoadAsync('missing', nil, true, false) l.error = 'old'");
  Frames(1);
  // Must come before the check of l.error, because it is this read that notices the failed load
  // and records the message.
  EXPECT_EQ(Eval("l.assets"), "nil");
  EXPECT_EQ(Eval("l.error"), "assetBundleCreateRequest isDone, no  assetBundle!");
  EXPECT_EQ(Eval("l.assetBundleCreateRequest"), "nil");
}

TEST_F(AssetLoaderScriptTest, ManifestAndMisuseFromScripts) {
  WriteBytes(root_ / "res" / "Window", bf::Encode(ManifestContents({{"common", {}, {}}})));
  EXPECT_EQ(Eval("AssetLoader.LoadAssetBundleManifest():GetAllAssetBundles()[1]"), "common");
  fs::remove(root_ / "res" / "Window");
  // ResPath already ends in "/", hence the double slash. The C++ exception reaches the script as
  // an ordinary Lua error that pcall can catch.
  EXPECT_EQ(Eval("AssetLoader.LoadAssetBundleManifest()"), "error: " + (root_ / "res").string() + "//Window: no bundle file there");

  state_->DoString("l = AssetLoader.New()");
  // The count in the first message includes the object in front of the colon: three arguments and
  // l make 4. Assignments are wrapped in functions because Eval takes only expressions.
  const std::pair<const char*, const char*> misuse[] = {
      {"l:LoadAsync('x', nil, true)", "error: no overload for method takes '4' arguments"},
      {"l:Destroy(true, 1)", "error: invalid arguments to method: AssetLoader.Destroy"},
      {"l:Destroy(1)", "boolean expected, got number"},
      {"AssetLoader.New(1)", "error: invalid arguments to ctor method: AssetLoader.New"},
      {"(function() l.type = l end)()", "Type expected, got AssetLoader"},
      {"(function() l.assets = 1 end)()", "read-only"},
  };
  for (auto [expr, message] : misuse) EXPECT_NE(Eval(expr).find(message), std::string::npos) << expr << ": " << Eval(expr);
  // The loader never started a load, and Destroy still does nothing harmful. It returns no value,
  // which Eval shows as "nil".
  EXPECT_EQ(Eval("l:Destroy()"), "nil");
}

}  // namespace
}  // namespace kvl::test
