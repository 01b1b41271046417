#include "ui/GameUtilRtlWrap.h"

#include <stdexcept>
#include <string>

#include "core/GameUtil.h"
#include "core/GameUtilWrap.h"
#include "platform/lua/bind/Bind.h"
#include "ui/GameUtilRtl.h"

namespace kvl {

namespace {

// The layer reads nil as the empty text; here nil is the null string, which is refused.
std::string ArabicFixerSupportFix_String(const lua::Value& str) {
  if (str.IsNil()) throw ArgumentError("Value cannot be null.", "str");
  if (!str.Is<std::string>()) throw std::invalid_argument("ArabicFixerSupportFix_String: string expected");
  return GameUtilRtl::ArabicFixerSupportFix_String(str.Get<std::string>());
}

}  // namespace

void GameUtilRtlWrap::Install() { GameUtilWrap::rtlMembers = &RegisterMembers; }

void GameUtilRtlWrap::RegisterMembers(lua::Registrar& r) {
  using namespace lua;
  using R = GameUtilRtl;
  r.RegFunction("ArabicFix", Function<GameUtil, &R::ArabicFix>);
  r.RegFunction("ArabicFix_Slider", Function<GameUtil, &R::ArabicFix_Slider>);
  r.RegFunction("ArabicFix_ImageFill", Function<GameUtil, &R::ArabicFix_ImageFill>);
  r.RegFunction("ArabicFixerSupportFix_String", Function<GameUtil, &ArabicFixerSupportFix_String>);
  r.RegFunction("ArabicTextFix", Function<GameUtil, &R::ArabicTextFix>);
}

}  // namespace kvl
