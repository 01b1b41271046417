#pragma once
// Engine-internal frame steps for input, animation and render events.  Used by Player only.
namespace kvl::engine {

// Start of a frame: the screen has not been rendered yet.
void BeginFrameEvents();
// OnMouseDown / OnMouseUp on collider hits of the left mouse button.
void SendMouseEvents();
void StepAnimations(float deltaTime);
// Before the render hooks: particles advance, renderer visibility is worked out.
void RenderEvents();
// After the render hooks: the frame counts as rendered.
void EndRenderEvents();
// Player::Reset.
void ResetEvents();
// Between the end of a frame's render step and the start of the next frame.
bool FrameRendered();

}  // namespace kvl::engine
