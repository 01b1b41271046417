// kvl-content: builds an install folder from game content.
//
//   kvl-content install SRC INSTALL_DIR [--runtime DIR] [--first-run]
//   kvl-content bundle SRC OUT_DIR [--platform Window|Android|IOS]
//
// Writes INSTALL_DIR/res/Version.php (the decimal version code) and every SRC/**/*.lua,
// plus the binding runtime's own chunks, as INSTALL_DIR/res/lua/<relative path>,
// scrambled with the script key while scripts are stored scrambled.  With --first-run
// the same tree is packed instead into the packaged archive
// INSTALL_DIR/kvlhost_Data/StreamingAssets/data.zip, which the boot unpacks on first run.
//
// bundle writes the asset bundles of SRC and the platform manifest bundle into OUT_DIR
// (Bundles.h); OUT_DIR is usually INSTALL_DIR/res.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Bundles.h"
#include "core/EncryptUtil.h"
#include "core/ZipUtil.h"
#include "host/Config.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const void* data, size_t size) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Copies every .lua under `from` to `to`, keeping relative paths; returns the count.
int InstallChunks(const fs::path& from, const fs::path& to) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
    std::vector<uint8_t> bytes = ReadAll(entry.path());
    if (kvl::Config::LuaEncrypt) kvl::EncryptUtil::Encrypt(bytes, kvl::EncryptUtil::ScriptKey());
    WriteAll(to / fs::relative(entry.path(), from), bytes.data(), bytes.size());
    ++count;
  }
  return count;
}

int Usage() {
  std::cerr << "usage: kvl-content install SRC INSTALL_DIR [--runtime DIR] [--first-run]\n"
               "       kvl-content bundle SRC OUT_DIR [--platform Window|Android|IOS]\n";
  return 2;
}

int Bundle(const std::vector<std::string>& args) {
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--platform")) return Usage();
  const std::string platform = args.size() == 5 ? args[4] : "Window";
  try {
    auto plans = kvl::content::BuildBundles(args[1], args[2], platform);
    std::cout << "wrote " << plans.size() << " bundles and the manifest " << platform << " into " << args[2] << "\n";
  } catch (const std::exception& e) {
    std::cerr << "kvl-content: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "bundle") return Bundle(args);
  if (args.size() < 3 || args[0] != "install") return Usage();
  fs::path src = args[1], install = args[2];
  fs::path runtime = KVL_RUNTIME_CHUNKS_DIR;
  bool firstRun = false;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--runtime" && i + 1 < args.size()) runtime = args[++i];
    else if (args[i] == "--first-run") firstRun = true;
    else return Usage();
  }
  try {
    if (!fs::is_directory(src)) throw std::runtime_error("no content folder " + src.string());
    const fs::path streaming = install / "kvlhost_Data" / "StreamingAssets";
    const fs::path res = firstRun ? install / "kvlhost_Data" / "data.staging" : install / "res";
    const std::string version = std::to_string(kvl::Config::VersionCode);
    WriteAll(res / "Version.php", version.data(), version.size());
    fs::create_directories(streaming);
    int n = InstallChunks(src, res / "lua");
    if (fs::is_directory(runtime)) n += InstallChunks(runtime, res / "lua");
    if (firstRun) {
      kvl::ZipUtil::PackDirectory(res.string(), (streaming / "data.zip").string());
      fs::remove_all(res);
      std::cout << "packed " << n << " chunks into " << (streaming / "data.zip").string() << "\n";
    } else {
      std::cout << "installed " << n << " chunks into " << (res / "lua").string() << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "kvl-content: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
