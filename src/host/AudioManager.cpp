/*
 * Builds and throws the error for a missing sound object.
 */
#include "host/AudioManager.h"

#include <stdexcept>
#include <string>

namespace kvl {

void AudioManager::ThrowMissing(const char* what) { throw std::invalid_argument(std::string(what) + " is nil"); }

}  // namespace kvl
