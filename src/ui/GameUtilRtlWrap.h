#pragma once
// The right-to-left members of GameUtil's script binding (GameUtilRtl.h).  GameUtil is
// bound below this folder, so its binding takes these members through a hook.
namespace kvl {

namespace lua {
class Registrar;
}

class GameUtilRtlWrap {
 public:
  // Sets GameUtilWrap::rtlMembers; call once before any state is bound.
  static void Install();
  // Registers ArabicFix, ArabicFix_Slider, ArabicFix_ImageFill,
  // ArabicFixerSupportFix_String and ArabicTextFix into the open GameUtil class.
  static void RegisterMembers(lua::Registrar& r);
};

}  // namespace kvl
