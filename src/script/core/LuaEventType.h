/*
 * Gives names to the integer codes that event senders pass on to scripts, all as compile-time
 * constants with no state.
 */
#pragma once
// Event codes passed as the second argument of the script global "AppearEvent".
// Scripts know these numbers; no binding exposes the table.

namespace kvl {

// Plain int constants rather than an enumeration, so they fit int parameters such as that of
// BehaviourScript::Send without a cast: Send(LuaEventType::OnEnable) calls the script function
// with the target and 16. Scripts see only the number, so a name can change here alone, but a
// changed value breaks the scripts that compare against it.
struct LuaEventType {
  static constexpr int Complete = 1;
  static constexpr int ConnectSuccess = 2;
  static constexpr int ConnectFailure = 3;
  static constexpr int ReciveData = 4;
  static constexpr int Start = 5;
  static constexpr int Update = 6;
  static constexpr int Awake = 7;
  static constexpr int CancelInvoke = 8;
  static constexpr int FixedUpdate = 9;
  static constexpr int LateUpdate = 10;
  static constexpr int Reset = 11;
  static constexpr int OnMouseDown = 12;
  static constexpr int OnMouseUp = 13;
  static constexpr int OnBecameVisible = 14;
  static constexpr int OnBecameInvisible = 15;
  static constexpr int OnEnable = 16;
  static constexpr int OnDisable = 17;
  static constexpr int OnDestroy = 18;
  static constexpr int OnPreCull = 19;
  static constexpr int OnPreRender = 20;
  static constexpr int OnPostRender = 21;
  static constexpr int OnRenderObject = 22;
  static constexpr int OnWillRenderObject = 23;
  static constexpr int OnSink = 24;
  static constexpr int OnBulletOver = 25;
  // From here on the values have gaps, so a new constant needs its value written out and cannot
  // just continue the previous line.
  static constexpr int Disconnect = 30;
  static constexpr int SDKInit = 56;
  static constexpr int SDKLogin = 57;
  static constexpr int SDKLoginOut = 58;
  static constexpr int SDKLoginFailed = 59;
  static constexpr int SDKPay = 1096;
  static constexpr int SDKLinkSuc = 1097;
  static constexpr int SDKLinkFailed = 1098;
  static constexpr int SDKPaying = 1125;
  static constexpr int SDKPayRestore = 1126;
  // Values do not follow the order of the lines: 1102 stands after 1126 and before 65. The
  // compiler accepts two constants with the same value, so search the whole list before taking a
  // number.
  static constexpr int QrConnectChannel = 1102;
  static constexpr int OnAnimationOver = 65;
  static constexpr int SDKChangeUser = 74;
  static constexpr int SDKExitGame = 75;
  static constexpr int NotFile = 77;
  static constexpr int AssetError = 79;
  static constexpr int Multilanguage = 125;
  static constexpr int OnApplicationQuit = 132;
  static constexpr int SDKPayFailed = 137;
  static constexpr int TextLink = 200;
  static constexpr int TextResize = 201;
  static constexpr int OnPointerDown = 400;
  static constexpr int OnPointerUp = 401;
  static constexpr int OnPointerExit = 402;
  static constexpr int OnPointerEnter = 406;
  static constexpr int GCAwake = 408;
  static constexpr int GCOnDestroy = 409;
};

}  // namespace kvl
