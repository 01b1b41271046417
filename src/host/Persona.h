#pragma once
// The platform personas the player can present, and where each keeps its pieces inside an
// install folder I.  The player lays the engine's folders out from this table and the
// content tool writes what each persona reads, so the two always agree.
//
//   persona         data path D        persistent P   installed content   packaged archive
//   desktop         I/kvlhost_Data     I/persistent   I/res/              D/StreamingAssets/data.zip
//   android         I/kvlhost.apk      I/persistent   P/res/              assets/data.zip in the package D
//   iphone          I/kvlhost_Data     I/persistent   P/res/              D/Raw/data.zip
//   editor          I/Assets           I/persistent   I/Assets/Res/       (none: read in place)
//   editor-bundles  I/Assets           I/persistent   I/GameInfo/res/     D/StreamingAssets/data.zip
//
// The editors run with I as their working folder (an editor's project folder), since their
// content folders are relative to it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Application.h"

namespace kvl {

struct Persona {
  std::string name;
  engine::RuntimePlatform platform;
  bool editorBundles = false;

  bool isEditor() const;
  // The packaged archive lives inside the package D rather than as a file.
  bool packagedInArchive() const { return platform == engine::RuntimePlatform::Android; }
};

// "desktop", "android", "iphone", "editor" or "editor-bundles"; nothing for any other name.
std::optional<Persona> ParsePersona(std::string_view name);
// The names above, joined by "|", for usage lines.
const char* PersonaNames();

struct PersonaFolders {
  std::filesystem::path install;     // I
  std::filesystem::path dataPath;    // D: a folder, or the package file on Android
  std::filesystem::path persistent;  // P
  std::filesystem::path resources;   // the installed content (chunks under lua/)
  // The packaged archive's file, or on Android its entry name inside the package D.
  std::filesystem::path packagedArchive;
  // The working folder the persona runs in; empty: wherever it was started.
  std::filesystem::path workingFolder;
};

// The folders of `persona` over the absolute install folder; `persistent` replaces the
// default persistent folder when given.
PersonaFolders FoldersOf(const Persona& persona, const std::filesystem::path& install,
                         const std::filesystem::path& persistent = {});

}  // namespace kvl
