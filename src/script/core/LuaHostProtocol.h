#pragma once
// The script globals the host calls or reads, and the two start modules.

namespace kvl::LuaHostProtocol {

// Main Lua state.
inline constexpr const char* AppearEvent = "AppearEvent";
inline constexpr const char* ErrorLog = "ErrorLog";
inline constexpr const char* OnApplicationPause = "OnApplicationPause";
inline constexpr const char* OnApplicationFocus = "OnApplicationFocus";
inline constexpr const char* dumpstack = "dumpstack";
inline constexpr const char* OnApplicationQuit = "OnApplicationQuit";
inline constexpr const char* GetLan = "GetLan";
inline constexpr const char* ChangeImageSpriteLan = "ChangeImageSpriteLan";
inline constexpr const char* ChangeButtonSpritesLan = "ChangeButtonSpritesLan";
inline constexpr const char* TransUIText = "TransUIText";
inline constexpr const char* UseIpV6 = "UseIpV6";

// Pre-game Lua state.
inline constexpr const char* Update = "Update";
inline constexpr const char* AppearError = "AppearError";

// Start modules, as the chunks that require them.
inline constexpr const char* MainStartChunk = "require 'LuaScript.start'";
inline constexpr const char* PreGameStartChunk = "require 'LuaScript.BeforeGame.PreGamePanel'";

}  // namespace kvl::LuaHostProtocol
