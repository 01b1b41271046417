#pragma once
// A marker component of the interface's scene data; it has no behaviour.
#include "platform/engine/Component.h"

namespace kvl {

class DebugUILine : public engine::ScriptComponent {};

}  // namespace kvl
