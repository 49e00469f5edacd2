#pragma once
// Camera: a 2D orthographic view from its node along its +z (a camera at z = -10 sees the plane z = 0 at
// distance 10). Base cameras draw by depth and carry an ordered stack of overlay cameras drawn after them
// into their own viewports. The viewport is a normalised rectangle of the screen (x, y from the
// bottom-left). Copies start with an empty stack.

#include <vector>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {

enum class CameraRenderType { Base, Overlay };
// Skybox: the render settings' sky material over the viewport (its main texture stretched, tinted by its
// main colour), the background colour while there is none.
enum class CameraClearFlags { SolidColor, Nothing, Skybox };

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera() = default;
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;

    CameraRenderType RenderType() const { return m_renderType; }
    void SetRenderType(CameraRenderType type) { m_renderType = type; }

    // The overlays stacked on this camera, in drawing order; destroyed ones are dropped.
    std::vector<Camera*> Stack() const;
    // Appends at the end; a camera already in the stack stays where it is. Itself: ArgumentError.
    void AddToStack(Camera& overlay);
    bool RemoveFromStack(Camera& overlay);
    void ClearStack() { m_stack.clear(); }

    // Normalised viewport; drawing clamps it to the screen.
    Rect ViewportRect() const { return m_viewport; }
    void SetViewportRect(Rect rect) { m_viewport = rect; }
    // Half the view's height in world units (positive, else ArgumentOutOfRangeError).
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size);
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    // Layers drawn, one bit per layer.
    int CullingMask() const { return m_cullingMask; }
    void SetCullingMask(int mask) { m_cullingMask = mask; }
    CameraClearFlags ClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color color) { m_background = color; }
    // Which of the pipeline's renderers draws this camera; -1 (the default) is the pipeline's default.
    // Recorded for the passes; drawing is the same for every index.
    int RendererIndex() const { return m_rendererIndex; }
    void SetRendererIndex(int index) { m_rendererIndex = index; }

    // The viewport in screen pixels (Screen's size), clamped to the screen.
    Rect PixelRect() const;
    // Width over height of the pixel rectangle (1 when it is empty).
    float Aspect() const;

    // x, y: 0..1 across the viewport; z: distance in front of the camera.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // x, y in screen pixels (origin bottom-left).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The first active, enabled camera tagged "MainCamera", in creation order; nullptr when none.
    static Camera* Main();
    // Active and enabled cameras, in creation order.
    static std::vector<Camera*> AllCameras();
    // What draws, in order: base cameras by depth (ties: creation order), each followed by the
    // active overlays of its stack. Overlays outside every stack and base cameras inside a stack do not draw.
    static std::vector<Camera*> DrawOrder();

private:
    CameraRenderType m_renderType = CameraRenderType::Base;
    std::vector<Handle<Camera>> m_stack;
    Rect m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float m_orthographicSize = 5.0f;
    float m_depth = 0.0f;
    int m_cullingMask = -1;
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    Color m_background{0.0f, 0.0f, 0.0f, 1.0f};
    int m_rendererIndex = -1;
};

}  // namespace Zelt::Engine
