/*
 * Adds the right-to-left functions to GameUtil's script class through a hook: Install stores
 * RegisterMembers in GameUtilWrap, and RegisterMembers fills the class that its caller has open.
 */
#include "ui/GameUtilRtlWrap.h"

#include <optional>
#include <string>

#include "core/GameUtil.h"
#include "core/GameUtilWrap.h"
#include "platform/lua_engine/Bind.h"
#include "ui/GameUtilRtl.h"

namespace kvl {

namespace {

// A missing text is refused as a null argument.
std::string ArabicFixerSupportFix_String(const std::optional<std::string>& str) {
  // An empty string is not a missing one: it passes this check and comes back unchanged.
  if (!str) throw ArgumentError("Value cannot be null.", "str");
  return GameUtilRtl::ArabicFixerSupportFix_String(*str);
}

}  // namespace

void GameUtilRtlWrap::Install() { GameUtilWrap::rtlMembers = &RegisterMembers; }

void GameUtilRtlWrap::RegisterMembers(lua::Registrar& r) {
  using namespace lua;
  using R = GameUtilRtl;
  // The bodies come from GameUtilRtl, but each is bound as a function of GameUtil.
  r.RegFunction("ArabicFix", Function<GameUtil, &R::ArabicFix>);
  r.RegFunction("ArabicFix_Slider", Function<GameUtil, &R::ArabicFix_Slider>);
  r.RegFunction("ArabicFix_ImageFill", Function<GameUtil, &R::ArabicFix_ImageFill>);
  r.RegFunction("ArabicFixerSupportFix_String", Function<GameUtil, &ArabicFixerSupportFix_String>);
  r.RegFunction("ArabicTextFix", Function<GameUtil, &R::ArabicTextFix>);
}

}  // namespace kvl
