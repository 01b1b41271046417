// kvl-content: builds an install folder from game content.
//
//   kvl-content install SRC INSTALL_DIR [--platform PERSONA] [--runtime DIR] [--first-run]
//   kvl-content bundle SRC OUT_DIR [--platform Window|Android|IOS]
//
// install lays out what the player's persona (desktop by default; host/Persona.h) reads:
// Version.php (the decimal version code) and every SRC/**/*.lua, plus the binding runtime's
// own chunks, as lua/<relative path> under the persona's resource folder, scrambled with
// the script key while scripts are stored scrambled.  With --first-run the same tree is
// packed instead into the persona's packaged archive data.zip (on Android inside the
// package kvlhost.apk, as its entry assets/data.zip), which the boot unpacks on first run.
//
// bundle writes the asset bundles of SRC and the platform manifest bundle into OUT_DIR
// (Bundles.h); OUT_DIR is usually the persona's resource folder.
#include <algorithm>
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
#include "host/Persona.h"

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
// Symbolic links are skipped, with a warning: content is what lies in the folder itself.
int InstallChunks(const fs::path& from, const fs::path& to) {
  int count = 0;
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink()) {
      std::cerr << "kvl-content: skipped symbolic link " << it->path().string() << "\n";
      continue;
    }
    if (!it->is_regular_file() || it->path().extension() != ".lua") continue;
    std::vector<uint8_t> bytes = ReadAll(it->path());
    if (kvl::Config::LuaEncrypt) kvl::EncryptUtil::Encrypt(bytes, kvl::EncryptUtil::ScriptKey());
    WriteAll(to / fs::relative(it->path(), from), bytes.data(), bytes.size());
    ++count;
  }
  return count;
}

// `inner` is `outer` or lies somewhere below it.
bool Inside(const fs::path& inner, const fs::path& outer) {
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end();
}

int Usage() {
  std::cerr << "usage: kvl-content install SRC INSTALL_DIR [--platform " << kvl::PersonaNames()
            << "] [--runtime DIR] [--first-run]\n"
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

struct InstallOptions {
  fs::path src, install, runtime = KVL_RUNTIME_CHUNKS_DIR;
  bool runtimeGiven = false, firstRun = false;
  kvl::Persona persona = *kvl::ParsePersona("desktop");
};

// Writes the version file and the chunks into `res`; returns the chunk count.
int WriteContent(const InstallOptions& o, const fs::path& res, bool withVersion) {
  if (withVersion) {
    const std::string version = std::to_string(kvl::Config::VersionCode);
    WriteAll(res / "Version.php", version.data(), version.size());
  }
  int n = InstallChunks(o.src, res / "lua");
  if (fs::is_directory(o.runtime)) n += InstallChunks(o.runtime, res / "lua");
  return n;
}

void Install(const InstallOptions& o) {
  if (!fs::is_directory(o.src)) throw std::runtime_error("no content folder " + o.src.string());
  if (o.runtimeGiven && !fs::is_directory(o.runtime)) throw std::runtime_error("no runtime folder " + o.runtime.string());
  const fs::path src = fs::weakly_canonical(o.src), install = fs::weakly_canonical(o.install);
  if (Inside(install, src))
    throw std::runtime_error("the install folder " + install.string() + " lies inside the content folder " + src.string());
  const kvl::PersonaFolders f = kvl::FoldersOf(o.persona, install);
  const bool readInPlace = o.persona.isEditor() && !o.persona.editorBundles;
  if (!o.firstRun || readInPlace) {
    if (o.firstRun)
      std::cout << "the " << o.persona.name << " persona reads its content in place: no packaged archive\n";
    const int n = WriteContent(o, f.resources, !readInPlace);
    std::cout << "installed " << n << " chunks into " << (f.resources / "lua").string() << "\n";
    return;
  }
  const fs::path staging = install / ".kvl-content-staging";
  fs::remove_all(staging);
  struct Cleanup {
    fs::path p;
    ~Cleanup() { std::error_code ec; fs::remove_all(p, ec); }
  } cleanup{staging};
  const int n = WriteContent(o, staging / "data", true);
  if (o.persona.packagedInArchive()) {
    const fs::path package = staging / "package";
    fs::create_directories((package / f.packagedArchive).parent_path());
    kvl::ZipUtil::PackDirectory((staging / "data").string(), (package / f.packagedArchive).string());
    fs::create_directories(f.dataPath.parent_path());
    fs::remove(f.dataPath);
    kvl::ZipUtil::PackDirectory(package.string(), f.dataPath.string());
    std::cout << "packed " << n << " chunks into " << f.dataPath.string() << "!/" << f.packagedArchive.string() << "\n";
  } else {
    fs::create_directories(f.packagedArchive.parent_path());
    kvl::ZipUtil::PackDirectory((staging / "data").string(), f.packagedArchive.string());
    std::cout << "packed " << n << " chunks into " << f.packagedArchive.string() << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "bundle") return Bundle(args);
  if (args.size() < 3 || args[0] != "install") return Usage();
  InstallOptions o;
  o.src = args[1];
  o.install = args[2];
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--runtime" && i + 1 < args.size()) {
      o.runtime = args[++i];
      o.runtimeGiven = true;
    } else if (args[i] == "--platform" && i + 1 < args.size()) {
      auto persona = kvl::ParsePersona(args[++i]);
      if (!persona) {
        std::cerr << "kvl-content: unknown platform " << args[i] << "\n";
        return Usage();
      }
      o.persona = *persona;
    } else if (args[i] == "--first-run") {
      o.firstRun = true;
    } else {
      return Usage();
    }
  }
  try {
    Install(o);
  } catch (const std::exception& e) {
    std::cerr << "kvl-content: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
