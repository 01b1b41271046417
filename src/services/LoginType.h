#pragma once
// The texts that select a sign-in through ChannelSdk::login.  Compared exactly.
namespace kvl {

struct LoginType {
  static constexpr const char* Anonymously = "Anonymously";
  static constexpr const char* FaceBook = "FaceBook";
  static constexpr const char* GooglePlay = "GooglePlay";
};

}  // namespace kvl
