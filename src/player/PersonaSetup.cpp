/*
 * Points the engine's global application settings at a persona's folders, then checks that the
 * install holds content for that persona.
 */
#include "player/PersonaSetup.h"

#include <system_error>

#include "platform/engine/Application.h"

namespace kvl::player {

namespace fs = std::filesystem;
using engine::Application;

namespace {

bool Exists(const fs::path& p) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as absent instead of throwing.
  return fs::exists(p, ec);
}

}  // namespace

std::string ApplyPersona(const Persona& persona, const fs::path& install, const fs::path& persistent) {
  const PersonaFolders f = FoldersOf(persona, install, persistent);
  Application::set_platform(persona.platform);
  Application::set_dataPath(f.dataPath.string());
  Application::set_persistentDataPath(f.persistent.string());
  if (!f.workingFolder.empty()) {
    std::error_code ec;
    fs::current_path(f.workingFolder, ec);
    // The platform and paths set above stay in force after this return.
    if (ec) return "cannot enter the project folder " + f.workingFolder.string() + ": " + ec.message();
  }
  const fs::path installed = persona.isEditor() && !persona.editorBundles ? f.resources / "lua" : f.resources / "Version.php";
  // For a persona packaged in an archive, the data path itself is the archive.
  const fs::path packaged = persona.packagedInArchive() ? f.dataPath : f.packagedArchive;
  // Either form of content is enough; an empty `packaged` means there is no archive to look for.
  if (Exists(installed) || (!packaged.empty() && Exists(packaged))) return {};
  std::string why = "no content in " + install.string() + " for the " + persona.name + " persona: no " + installed.string();
  if (!packaged.empty()) why += " and no packaged archive " + packaged.string();
  return why + " (kvl-content install SRC " + install.string() + " --platform " + persona.name + " [--first-run] makes it)";
}

}  // namespace kvl::player
