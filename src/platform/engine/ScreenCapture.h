#pragma once
// Screen capture.  The screen image is composed from the interface canvases over the main
// camera's background colour (black without a main camera): every canvas in sorting
// order, its images in hierarchy order, alpha-blended (an Image draws its colour times its
// sprite's pixels, cut to its fill amount when filled; texts draw nothing).
#include <memory>

#include "platform/engine/Texture2D.h"

namespace kvl::engine {

class ScreenCapture {
 public:
  // A new texture of the screen's size holding the current frame.  Valid once the frame
  // has been rendered: in an end-of-frame routine, or between frames.  Throws
  // std::logic_error when called inside a frame before its render step has run.
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
  // True between the end of a frame's render step and the start of the next frame.
  static bool frameRendered();
};

}  // namespace kvl::engine
