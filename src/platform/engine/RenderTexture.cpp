/*
 * Tracks whether a render target is created and what was last drawn into it. Size and depth are
 * validated on construction and on change, and are frozen from Create() or the first Write() until
 * Release().
 */
#include "platform/engine/RenderTexture.h"

#include <stdexcept>
#include <string>

namespace kvl::engine {

namespace {

// Returns the value so that it can check inside the constructor's initializer list.
int CheckedSize(int size) {
  if (size < 1 || size > RenderTexture::kMaxSize)
    throw std::invalid_argument("RenderTexture size " + std::to_string(size) + " is outside 1.." +
                                std::to_string(RenderTexture::kMaxSize));
  return size;
}

int CheckedDepth(int bits) {
  if (bits != 0 && bits != 16 && bits != 24 && bits != 32)
    throw std::invalid_argument("RenderTexture depth " + std::to_string(bits) + " is not 0, 16, 24 or 32");
  return bits;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : Object("RenderTexture"), width_(CheckedSize(width)), height_(CheckedSize(height)), depth_(CheckedDepth(depth)) {}

void RenderTexture::set_width(int w) {
  // Checked before the value, so a bad width on a created texture reports logic_error, not
  // invalid_argument.
  if (created_) throw std::logic_error("RenderTexture width cannot change while created");
  width_ = CheckedSize(w);
}

void RenderTexture::set_height(int h) {
  if (created_) throw std::logic_error("RenderTexture height cannot change while created");
  height_ = CheckedSize(h);
}

void RenderTexture::set_depth(int bits) {
  if (created_) throw std::logic_error("RenderTexture depth cannot change while created");
  depth_ = CheckedDepth(bits);
}

// Calling it again is harmless: existing contents stay.
bool RenderTexture::Create() {
  created_ = true;
  return true;
}

// drawCount_ is kept, as it counts draws over the whole lifetime.
void RenderTexture::Release() {
  created_ = false;
  contents_ = {};
}

void RenderTexture::Write(RenderContents contents) {
  created_ = true;
  contents_ = std::move(contents);
  ++drawCount_;
}

}  // namespace kvl::engine
