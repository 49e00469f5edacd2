#pragma once
// Where in a camera's drawing a render pass runs.

namespace Zelt::Engine {

enum class RenderPassEvent {
    AfterSky,            // after the camera's background
    BeforeTransparents,  // before the camera's world sprites
    AfterBackdrop,       // after the canvases sorted below 0 (a stage drawn on canvases), before the rest
    AfterUi,             // after the canvases, at the end of the frame
};

}  // namespace Zelt::Engine
