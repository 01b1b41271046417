#pragma once
// Presents the player as one platform persona over an install folder.
#include <filesystem>
#include <string>

#include "host/Persona.h"

namespace kvl::player {

// Sets the engine's platform, data path and persistent folder from the persona table, and
// enters the editors' project folder.  Returns an empty text, or why the install folder
// cannot be booted (it holds no content for this persona).
std::string ApplyPersona(const Persona& persona, const std::filesystem::path& install,
                         const std::filesystem::path& persistent);

}  // namespace kvl::player
