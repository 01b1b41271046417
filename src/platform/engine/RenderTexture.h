#pragma once
// Render targets, headless.  A render texture keeps no pixels; it keeps what the last
// draw into it was (RenderContents): the camera, its matrices and the renderers it drew,
// and the material passes it has since been copied through.  Graphics.h and
// Camera::Render() write it.
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace kvl::engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
// Bits of Camera::depthTextureMode: extra textures the camera produces while drawing.
struct DepthTextureMode {
  static constexpr int None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4;
};

// What a render target holds after a draw.
struct RenderContents {
  bool drawn = false;            // false: never written, or released
  int cameraId = 0;              // instance id of the camera that drew, 0 for a copy of nothing
  int frame = 0;                 // Time::frameCount() of the draw
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color clearColor;
  Vector3 position;              // of the camera at the draw
  Quaternion rotation;
  Matrix4x4 projection;          // as used for the draw
  Matrix4x4 worldToCamera;
  int cullingMask = 0;
  bool invertCulling = false;
  std::vector<int> renderers;    // instance ids of the renderers drawn, creation order
  // (material instance id, pass) of every pass the contents went through, in order.
  std::vector<std::pair<int, int>> passes;
};

class RenderTexture : public Object {
 public:
  static constexpr const char* kTypeName = "RenderTexture";
  static constexpr int kMaxSize = 16384;

  // `depth` is the depth buffer's bits: 0 (none), 16, 24 or 32.  Throws
  // std::invalid_argument for sizes outside 1..kMaxSize or another depth.
  RenderTexture(int width, int height, int depth);
  const char* TypeName() const override { return kTypeName; }

  int width() const { return width_; }
  int height() const { return height_; }
  // Sizes and depth change only while released; throws std::logic_error otherwise and
  // std::invalid_argument for values the constructor refuses.
  void set_width(int w);
  void set_height(int h);
  int depth() const { return depth_; }
  void set_depth(int bits);

  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  // Marks the texture as power-of-two sized for sampling; not checked here.
  bool isPowerOfTwo = false;

  // The GPU side: made on the first draw or by Create(), dropped by Release().
  bool Create();
  bool IsCreated() const { return created_; }
  // Drops the contents; the texture may be drawn into again.
  void Release();

  const RenderContents& contents() const { return contents_; }
  // Draws into this texture so far.
  int drawCount() const { return drawCount_; }

  // For the engine's draw code.
  void Write(RenderContents contents);

 private:
  int width_, height_, depth_;
  bool created_ = false;
  int drawCount_ = 0;
  RenderContents contents_;
};

}  // namespace kvl::engine
