/*
 * Maps a persona name to an engine platform, and that platform to the folders the persona uses.
 * ParsePersona supplies the platform and the bundle flag, and FoldersOf switches on them to
 * compose paths. It only builds path values and neither checks nor creates anything on disk.
 */
#include "host/Persona.h"

namespace kvl {

using engine::RuntimePlatform;
namespace fs = std::filesystem;

bool Persona::isEditor() const {
  return platform == RuntimePlatform::WindowsEditor || platform == RuntimePlatform::OSXEditor ||
         platform == RuntimePlatform::LinuxEditor;
}

// The match is exact and case-sensitive. Entries that give no third value keep editorBundles
// false. A new name also has to be added to PersonaNames, which is a separate literal.
std::optional<Persona> ParsePersona(std::string_view name) {
  if (name == "desktop") return Persona{"desktop", RuntimePlatform::WindowsPlayer};
  if (name == "android") return Persona{"android", RuntimePlatform::Android};
  if (name == "iphone") return Persona{"iphone", RuntimePlatform::IPhonePlayer};
  if (name == "editor") return Persona{"editor", RuntimePlatform::WindowsEditor};
  if (name == "editor-bundles") return Persona{"editor-bundles", RuntimePlatform::WindowsEditor, true};
  return std::nullopt;
}

const char* PersonaNames() { return "desktop|android|iphone|editor|editor-bundles"; }

PersonaFolders FoldersOf(const Persona& persona, const fs::path& install, const fs::path& persistent) {
  PersonaFolders f;
  f.install = install;
  // Must be settled before the switch, since the two phone cases build on it: install "/a" gives
  // resources "/a/persistent/res", while a given "/p" gives "/p/res".
  f.persistent = persistent.empty() ? install / "persistent" : persistent;
  switch (persona.platform) {
    case RuntimePlatform::Android:
      f.dataPath = install / "kvlhost.apk";
      f.resources = f.persistent / "res";
      // An entry name inside the package, so unlike the other cases it is not joined to dataPath.
      f.packagedArchive = "assets/data.zip";
      break;
    case RuntimePlatform::IPhonePlayer:
      f.dataPath = install / "kvlhost_Data";
      f.resources = f.persistent / "res";
      f.packagedArchive = f.dataPath / "Raw" / "data.zip";
      break;
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::LinuxEditor:
      f.dataPath = install / "Assets";
      f.workingFolder = install;
      if (persona.editorBundles) {
        f.resources = install / "GameInfo" / "res";
        f.packagedArchive = f.dataPath / "StreamingAssets" / "data.zip";
      } else {
        // packagedArchive stays empty here, which marks content that is read in place.
        f.resources = f.dataPath / "Res";
      }
      break;
    // Takes WindowsPlayer, the desktop persona, and also every platform without a case above.
    default:
      f.dataPath = install / "kvlhost_Data";
      f.resources = install / "res";
      f.packagedArchive = f.dataPath / "StreamingAssets" / "data.zip";
      break;
  }
  return f;
}

}  // namespace kvl
