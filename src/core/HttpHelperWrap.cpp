#include "core/HttpHelperWrap.h"

#include "core/HttpHelper.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

void HttpHelperWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<HttpHelper, engine::ScriptComponent>("HttpHelper");
  r.RegVar("Instance", StaticGetter<&HttpHelper::Instance>);
  r.EndClass();
}

}  // namespace kvl
