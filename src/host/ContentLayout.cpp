/*
 * Fills Config with the folders and download bases that fit the running platform. Apply picks a
 * folder set by platform, lets files in the data folder override two settings, and then derives
 * the download bases and the Lua folder from the result. That order matters, since each step reads
 * what the one before wrote. UseExRes, LuaEncrypt and bundle mode are inputs and must be set
 * beforehand.
 */
#include "host/ContentLayout.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/Config.h"
#include "host/InstanceLock.h"
#include "platform/engine/Application.h"
#include "platform/lua/LuaConst.h"

namespace kvl {

namespace fs = std::filesystem;
using engine::Application;
using engine::RuntimePlatform;

namespace {

std::string Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool IsEditor(RuntimePlatform p) {
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor;
}

// The folder that holds the desktop player's data folder D.
std::string InstallFolder() {
  std::string d = Slashes(Application::dataPath());
  auto cut = d.find_last_of('/');
  // A data path of "C:/Games/App/App_Data" gives "C:/Games/App"; a path without any slash gives
  // the current folder.
  return cut == std::string::npos ? std::string(".") : d.substr(0, cut);
}

// Whole file text; a read failure is thrown to the caller.
bool ReadTesterFile(const std::string& path, std::string& text) {
  std::error_code ec;
  // An absent file is no error: the result is false and `text` keeps its old content.
  if (!fs::exists(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return true;
}

void MobileFolders(const std::string& streaming, const std::string& streamingEx) {
  const std::string p = Application::persistentDataPath();
  Config::ResPath = p + "/res/";
  Config::ExResPath = p + "/exres/";
  Config::DataPath = p + "/data/";
  Config::StreamingAssetsPath = streaming;
  lua::LuaConst::openLuaDebugger = false;
  // With UseExRes off, ex-resources live inside the resource folder and gain a packaged fallback.
  if (!Config::UseExRes) {
    Config::ExResPath = p + "/res/exres/";
    Config::StreamingExAssetsPath = streamingEx;
  }
}

void DesktopPlayerFolders() {
  const std::string d = Application::dataPath();
  const std::string i = InstallFolder();
  // Unencrypted Lua switches to the beta download bases, unless a `beta` file says otherwise
  // later.
  if (!Config::LuaEncrypt) Config::LocalNet = true;
  Config::ResPath = Slashes(i + "/res") + "/";
  Config::ExResPath = Slashes(i + "/exres") + "/";
  Config::DataPath = Slashes(i + "/data") + "/";
  Config::StreamingAssetsPath = d + "/StreamingAssets/";
  lua::LuaConst::openLuaDebugger = false;
  // The lock may answer with another folder than the one offered, so ResPath must be taken from
  // its result before anything is derived from it.
  Config::ResPath = InstanceLock::Take(i, Config::ResPath);
  if (!Config::UseExRes) {
    Config::ExResPath = Slashes(i + "/res/exres") + "/";
    Config::StreamingExAssetsPath = d + "/StreamingAssets/exres/";
  }
}

void EditorFolders() {
  const std::string d = Application::dataPath();
  if (!Config::LuaEncrypt) Config::LocalNet = true;
  if (Config::UseAssetBundle()) {
    Config::ResPath = ContentLayout::FullFolder("GameInfo/res");
    Config::ExResPath = ContentLayout::FullFolder("GameInfo/exres");
    if (!Config::UseExRes) Config::ExResPath = ContentLayout::FullFolder("GameInfo/res/exres");
  } else {
    // Without bundle mode the paths stay relative and so depend on the working directory.
    Config::ResPath = "Assets/Res/";
    Config::ExResPath = "Assets/Res/ExRes/";
  }
  if (!Config::UseExRes) Config::StreamingExAssetsPath = d + "/StreamingAssets/exres/";
  Config::StreamingAssetsPath = d + "/StreamingAssets/";
  Config::DataPath = ContentLayout::FullFolder("GameInfo/data");
}

void TesterFiles() {
  std::string text;
  // The whole content must be exactly "1": a trailing newline turns LocalNet off, even where
  // unencrypted Lua had turned it on. Without the file the flag is left alone.
  if (ReadTesterFile(Config::DataPath + "beta", text)) Config::LocalNet = (text == "1");
  // Taken as it stands, so an empty file gives an empty Lan and a line break would become part of
  // it.
  if (ReadTesterFile(Config::DataPath + "Lan", text)) Config::Lan = text;
}

}  // namespace

std::string ContentLayout::FullFolder(const std::string& relative) {
  // Resolved against the working directory: "GameInfo/res" under "/work" gives
  // "/work/GameInfo/res/". The argument must not end with a slash, or the result would end with
  // two.
  return Slashes(fs::absolute(relative).lexically_normal().string()) + "/";
}

// Depends only on LocalNet, the platform and the server roots, so it can be run again after
// LocalNet changes.
void ContentLayout::ApplyDownloadBases() {
  const bool beta = Config::LocalNet;
  const std::string resPath = beta ? "ab/Kvl2018.4.23-Beta/" : "ab/Kvl2018.4.23/";
  const std::string exPath = beta ? "KVLExRes/Beta2018.4.23TW/" : "KVLExRes/Release2018.4.23TW/";
  const std::string zipPath = beta ? "ResVersion/Kvl2018.4.23-Beta/" : "ResVersion/Kvl2018.4.23/";
  const RuntimePlatform p = Application::platform();
  if (IsEditor(p)) {
    // The editor gets just this base; ExResUrl and VersionZipUrl keep their earlier values.
    Config::ResUrl = ServerRoots::AssetBundle() + resPath + "Window_v2/";
    return;
  }
  std::string suffix, exSuffix;
  switch (p) {
    case RuntimePlatform::Android: suffix = exSuffix = "Android_v2/"; break;
    // Only here do the suffixes differ: ExResUrl ends with "IOS_v2/exres/", while ResUrl and
    // VersionZipUrl end with "IOS_v2/".
    case RuntimePlatform::IPhonePlayer: suffix = "IOS_v2/"; exSuffix = "IOS_v2/exres/"; break;
    case RuntimePlatform::WindowsPlayer: suffix = exSuffix = "Window_v2/"; break;
    default: return;
  }
  Config::ResUrl = ServerRoots::AssetBundle() + resPath + suffix;
  Config::ExResUrl = ServerRoots::ObjectStorage() + exPath + exSuffix;
  Config::VersionZipUrl = ServerRoots::ObjectStorage() + zipPath + suffix;
}

void ContentLayout::Apply() {
  const std::string d = Application::dataPath();
  switch (Application::platform()) {
    case RuntimePlatform::Android:
      MobileFolders("jar:file://" + d + "!/assets/", "jar:file://" + d + "!/assets/exres/");
      break;
    case RuntimePlatform::IPhonePlayer:
      MobileFolders(d + "/Raw/", d + "/Raw/exres/");
      break;
    case RuntimePlatform::WindowsPlayer:
      DesktopPlayerFolders();
      break;
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::OSXEditor:
      EditorFolders();
      break;
    default:
      // Thrown before any setting is written, so an unsupported platform leaves Config unchanged.
      throw std::runtime_error("未配置平台！");
  }
  // Needs DataPath from the folder step, and must come before the download bases because it can
  // change LocalNet.
  TesterFiles();
  ApplyDownloadBases();
  lua::LuaConst::luaResDir() = Config::ResPath + "lua";
}

}  // namespace kvl

