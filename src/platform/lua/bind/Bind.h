#pragma once
// The binding convention: registration, member shapes, the readers of every
// parameter kind and script objects.  A <Class>Wrap includes
// platform/lua_engine/Bind.h, which adds the engine's script forms.
#include "platform/lua/bind/Callback.h"
#include "platform/lua/bind/ClassInfo.h"
#include "platform/lua/bind/Enum.h"
#include "platform/lua/bind/Int64.h"
#include "platform/lua/bind/LuaRef.h"
#include "platform/lua/bind/NativeArray.h"
#include "platform/lua/bind/Readers.h"
#include "platform/lua/bind/Registrar.h"
#include "platform/lua/bind/ScriptObject.h"
#include "platform/lua/bind/Shapes.h"
#include "platform/lua/bind/TypeName.h"
#include "platform/lua/bind/TypeObject.h"
