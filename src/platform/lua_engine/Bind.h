#pragma once
// Everything a <Class>Wrap needs: the binding convention (platform/lua/bind/Bind.h)
// and the engine's script forms: its value types (whose readers every binding of
// them must see), the object model and the layer's own types.
#include "platform/lua/bind/Bind.h"
#include "platform/lua_engine/LayerTypes.h"
#include "platform/lua_engine/ObjectModel.h"
#include "platform/lua_engine/Vectors.h"
