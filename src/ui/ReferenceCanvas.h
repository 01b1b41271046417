#pragma once
// The interface's design size: 1136 x 640 units, centred at (568, 320).
namespace kvl::ReferenceCanvas {

inline constexpr float kWidth = 1136;
inline constexpr float kHeight = 640;
inline constexpr float kCentreX = kWidth / 2;
inline constexpr float kCentreY = kHeight / 2;

}  // namespace kvl::ReferenceCanvas
