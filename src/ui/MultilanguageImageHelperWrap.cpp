#include "ui/MultilanguageImageHelperWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/MultilanguageImageHelper.h"

namespace kvl {

void MultilanguageImageHelperWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = MultilanguageImageHelper;
  Registrar r(state);
  r.BeginClass<M, MultilanguageBase>("MultilanguageImageHelper");
  r.RegVar("funcChangeImageSpriteLan", StaticGetter<&M::funcChangeImageSpriteLan>,
           StaticSetter<&M::funcChangeImageSpriteLan>);
  r.RegVar("funcChangeButtonSpritesLan", StaticGetter<&M::funcChangeButtonSpritesLan>,
           StaticSetter<&M::funcChangeButtonSpritesLan>);
  r.RegVar("imagePath", Getter<M, &M::imagePath>, Setter<M, &M::imagePath>);
  r.RegVar("highlightPath", Getter<M, &M::highlightPath>, Setter<M, &M::highlightPath>);
  r.RegVar("pressedPath", Getter<M, &M::pressedPath>, Setter<M, &M::pressedPath>);
  r.RegVar("disablePath", Getter<M, &M::disablePath>, Setter<M, &M::disablePath>);
  r.RegVar("image", Getter<M, &M::image>, Setter<M, &M::image>);
  r.RegVar("button", Getter<M, &M::button>, Setter<M, &M::button>);
  r.EndClass();
}

}  // namespace kvl
