#pragma once
// Drawing, headless.  Camera::Render() works out which renderers its view holds (active
// and enabled, on a layer of the culling mask, bounds meeting the view volume of the
// camera's projection and world-to-camera matrices as set) and writes that record
// (RenderContents) into its target texture, or into the screen when it has none.  Image
// effects on the camera's object then get the finished image, as in a real pipeline:
// the camera draws into a temporary texture, every effect copies it onward, the last one
// into the camera's target.  Nothing is rasterised.
//
// Graphics state is process-wide (Player::Reset does not touch it); Graphics::Reset()
// restores it.  Main thread only.
#include <memory>

#include "platform/engine/Material.h"
#include "platform/engine/RenderTexture.h"

namespace kvl::engine {

class Camera;

// A script component that also implements this gets each image its camera draws, when
// the component is on the camera's object and receives events.  It must write
// `destination` (null: the screen), normally with Graphics::Blit.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                             const std::shared_ptr<RenderTexture>& destination) = 0;
};

class Graphics {
 public:
  // The renderer's switch that exchanges which faces count as back faces.
  static bool invertCulling();
  static void set_invertCulling(bool value);

  // Copies `source` into `destination` (null: the screen) unchanged.  Throws
  // std::invalid_argument for a null source.
  static void Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination);
  // Copies through `material`: every pass in order for pass -1, else that pass only.
  // Throws std::invalid_argument for a null source or a pass the shader lacks.
  static void Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                   const Material& material, int pass = -1);

  // What the screen shows, as of the last draw or copy into it.
  static const RenderContents& screen();
  // The frame's ordinary draw: Render() of every active and enabled camera, lowest depth
  // first (creation order among equals).
  static void RenderCameras();

  static void Reset();
};

}  // namespace kvl::engine
