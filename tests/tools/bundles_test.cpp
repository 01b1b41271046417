// The content tool's bundle step, read back by the asset loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/EncryptUtil.h"
#include "core/GameUtil.h"
#include "host/AssetLoader.h"
#include "host/Config.h"
#include "platform/engine/Application.h"
#include "platform/engine/Player.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kvl::AssetLoader;
using kvl::Config;

using kvl::test::Outcome;
using kvl::test::Shell;

// The braces pick the iterator-range constructor, since stream iterators do not convert to bytes.
// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class BundlesTest : public ::testing::Test {
 protected:
  // Config is static and shared by the tests of the process, so it is reset before the paths are
  // set, not after. The four paths are the places a bundle can load from, and each ends in a
  // slash.
  void SetUp() override {
    src_ = root_ / "src";
    player_ = std::make_unique<kvl::engine::Player>(kvl::engine::PlayerOptions{.virtualClock = true});
    Config::Reset();
    Config::ResPath = (root_ / "res").string() + "/";
    Config::ExResPath = (root_ / "exres").string() + "/";
    Config::StreamingAssetsPath = (root_ / "packaged").string() + "/";
    Config::StreamingExAssetsPath = (root_ / "packaged" / "exres").string() + "/";
  }
  // The player goes first, while the paths it ran with are still set. The reset then keeps this
  // test's temporary folders out of the next one.
  void TearDown() override {
    player_.reset();
    Config::Reset();
  }
  // `extra` is appended directly to the output path, so it must begin with a space, as in "
  // --platform IOS".
  Outcome Bundle(const fs::path& out, const std::string& extra = "") {
    return Shell(std::string(KVL_BIN_DIR) + "/kvl-content bundle " + src_.string() + " " + out.string() + extra);
  }
  // The texts of every asset of `path`, or none when the load fails.
  std::optional<std::vector<std::string>> Load(const std::string& path, bool exRes) {
    AssetLoader loader;
    loader.LoadAsync(path, std::nullopt, true, exRes);
    // Loading completes over frames, so up to four are run. Assets still absent after that count
    // as a failed load.
    for (int i = 0; i < 4 && !loader.assets(); ++i) player_->RunFrame();
    auto assets = loader.assets();
    if (!assets) return std::nullopt;
    std::vector<std::string> texts;
    // The cast result is used directly, so call this only for bundles that hold nothing but text
    // assets.
    for (const auto& a : *assets) texts.push_back(std::dynamic_pointer_cast<kvl::engine::TextAsset>(a)->text());
    loader.Destroy();
    return texts;
  }
  kvl::test::TempDir tmp_{"kvlhost-bundles"};
  // `root_` is built from `tmp_` and must stay declared after it. Members are destroyed in reverse
  // order, so the folder is removed last.
  fs::path root_{tmp_.path()}, src_;
  std::unique_ptr<kvl::engine::Player> player_;
};

TEST_F(BundlesTest, BundlesWrittenIntoEachFolderKindLoad) {
  // Written in reverse, so the expected "first", "second" shows that assets come back in name
  // order, not in order of writing. The .DS_Store file must not become an asset.
  Write(src_ / "ui" / "main" / "b.txt", "second");
  Write(src_ / "ui" / "main" / "a.txt", "first");
  Write(src_ / "ui" / "main" / ".DS_Store", "skipped");
  struct Case {
    const char* folder;
    bool exRes, useExRes;
  };
  // Each row pairs a folder with the flags that lead the loader to it: `exRes` asks for an extra
  // resource, and `useExRes` then chooses between exres (true) and packaged/exres (false).
  const Case cases[] = {{"res", false, true}, {"packaged", false, true}, {"exres", true, true}, {"packaged/exres", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // Clears all the folders so that a bundle left by the previous row cannot satisfy this load.
    fs::remove_all(root_ / "res");
    fs::remove_all(root_ / "exres");
    fs::remove_all(root_ / "packaged");
    Outcome r = Bundle(root_ / c.folder);
    ASSERT_EQ(r.status, 0) << r.out;
    Config::UseExRes = c.useExRes;
    EXPECT_EQ(Load("ui/main", c.exRes), (std::vector<std::string>{"first", "second"}));
  }
}

TEST_F(BundlesTest, StoredBundlesCarryTheFillerOfTheirNameAndTheManifestNone) {
  Write(src_ / "common" / "c.txt", "c");
  Write(src_ / "ui" / "main" / "m.txt", "m");
  // The .deps files also cover comments and blank lines. ui/main names only ships, and ships names
  // common, so common can reach ui/main only through ships.
  Write(src_ / "ui" / "main" / ".deps", "# needs\nships\n\n");
  Write(src_ / "ships" / "s.txt", "s");
  Write(src_ / "ships" / ".deps", "common  # shared\n");
  Write(src_ / "sea" / "Sea.scene", "scene");
  for (const char* platform : {"Window", "Android", "IOS"}) {
    SCOPED_TRACE(platform);
    fs::remove_all(root_ / "res");
    Outcome r = Bundle(root_ / "res", std::string(" --platform ") + platform);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadAll(root_ / "res" / platform).at(0), 'K') << "no filler before the manifest bundle";

    auto manifest = kvl::engine::AssetBundle::LoadFromFile((root_ / "res" / platform).string())->LoadAsset("AssetBundleManifest");
    auto m = std::dynamic_pointer_cast<kvl::engine::AssetBundleManifest>(manifest);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"common", "sea", "ships", "ui/main"}));
    // Dependencies are followed all the way: ui/main gets ships and, through it, common.
    EXPECT_EQ(m->GetAllDependencies("ui/main"), (std::vector<std::string>{"common", "ships"}));
    for (const std::string name : {"common", "ui/main", "sea"}) {
      const auto stored = ReadAll(root_ / "res" / name);
      // The filler's length follows from the bundle's name. Dropping those n bytes and encrypting
      // the rest under the same name must give back the stored file byte for byte, so the filler's
      // content is fixed by the name too.
      const int n = kvl::EncryptUtil::BundlePrefixLength(name, kvl::EncryptUtil::BundleModulus());
      EXPECT_EQ(stored, kvl::EncryptUtil::EncryptAB(name, std::span(stored).subspan(n), kvl::EncryptUtil::BundleModulus()));
      EXPECT_EQ(m->GetAssetBundleHash(name).ToString(), kvl::GameUtil::MD5Bytes(stored, n)) << name;
    }
  }
  // The last pass of the loop left the IOS bundles in res, so the platform must be set to match
  // before the loader looks for its manifest. Reordering the list above would break this.
  kvl::engine::Application::set_platform(kvl::engine::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(AssetLoader::LoadAssetBundleManifest()->GetDirectDependencies("ships"), std::vector<std::string>{"common"});

  AssetLoader sea;
  sea.LoadAsync("sea", std::nullopt, true, false);
  player_->RunFrame();
  auto assets = sea.assets();
  ASSERT_TRUE(assets);
  // For a scene bundle the loader hands back the bundle itself as the asset, not the scene.
  auto bundle = std::dynamic_pointer_cast<kvl::engine::AssetBundle>(assets->at(0));
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Sea.scene"});
}

TEST_F(BundlesTest, BadContentIsRefusedWithAReason) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> files;
    const char* extra;
    const char* message;
  };
  // Each row is a source tree broken in one way. In "circle", a needs b and b needs a, reported as
  // a -> b -> a. "manifest name" passes no platform, so it relies on Window being the default.
  const Case cases[] = {
      {"loose file", {{"top.txt", "x"}}, "", "belongs to no bundle"},
      {"mixed", {{"b/a.scene", "s"}, {"b/t.txt", "t"}}, "", "bundle 'b' mixes scenes and assets"},
      {"nested", {{"ui/a.txt", "a"}, {"ui/main/b.txt", "b"}}, "", "bundle 'ui' would be both a file and the folder of bundle 'ui/main'"},
      {"unknown dependency", {{"a/x", "x"}, {"a/.deps", "b"}}, "", "bundle 'a' depends on unknown bundle 'b'"},
      {"self dependency", {{"a/x", "x"}, {"a/.deps", "a"}}, "", "bundle 'a' depends on itself"},
      {"circle", {{"a/x", "x"}, {"a/.deps", "b"}, {"b/x", "x"}, {"b/.deps", "a"}}, "", "in a circle: a -> b -> a"},
      {"only deps", {{"a/.deps", ""}}, "", "bundle 'a' has a .deps file but no content"},
      {"platform", {{"a/x", "x"}}, " --platform Linux", "unknown platform 'Linux'"},
      {"manifest name", {{"Window/x", "x"}}, "", "takes the place of the platform manifest 'Window'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts from an empty source, so that the refusal comes from this row's files alone.
    fs::remove_all(src_);
    fs::create_directories(src_);
    for (auto [file, text] : c.files) Write(src_ / file, text);
    Outcome r = Bundle(root_ / "out", c.extra);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(root_ / "out" / "Window")) << "nothing written";
  }
  EXPECT_NE(Shell(std::string(KVL_BIN_DIR) + "/kvl-content bundle " + (root_ / "none").string() + " x").status, 0);
}

}  // namespace
