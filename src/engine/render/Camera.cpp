/*
 * Turns a camera's settings into coordinate conversions and a list of what draws. The conversions
 * go through two steps: the node's transform takes a point between world and camera space, and the
 * orthographic size with the aspect scales it to the viewport, which PixelRect then places on the
 * screen. The static queries search the scene anew on each call, and DrawOrder builds on
 * AllCameras and on the stacks of the base cameras it finds.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

// m_stack is left out on purpose: a copy that carried it would draw the same overlays a second
// time.
Camera::Camera(const Camera& other)
    : Component(other),
      m_renderType(other.m_renderType),
      m_viewport(other.m_viewport),
      m_orthographicSize(other.m_orthographicSize),
      m_depth(other.m_depth),
      m_cullingMask(other.m_cullingMask),
      m_clearFlags(other.m_clearFlags),
      m_background(other.m_background),
      m_rendererIndex(other.m_rendererIndex) {}

std::vector<Camera*> Camera::Stack() const {
    std::vector<Camera*> cameras;
    for (const auto& handle : m_stack) {
        if (Camera* camera = handle.Get()) cameras.push_back(camera);
    }
    return cameras;
}

void Camera::AddToStack(Camera& overlay) {
    if (&overlay == this) throw ArgumentError("A camera cannot be stacked on itself.");
    // Dead handles go first, so the list does not grow with destroyed cameras; the order of the
    // remaining ones is kept.
    std::erase_if(m_stack, [](const Handle<Camera>& h) { return !h; });
    for (const auto& handle : m_stack) {
        if (handle.Get() == &overlay) return;
    }
    m_stack.emplace_back(&overlay);
}

bool Camera::RemoveFromStack(Camera& overlay) {
    return std::erase_if(m_stack, [&](const Handle<Camera>& h) { return h.Get() == &overlay; }) > 0;
}

void Camera::SetOrthographicSize(float size) {
    // Written as a negated comparison so that NaN is refused too. WorldToViewportPoint divides by
    // this value.
    if (!(size > 0.0f)) throw ArgumentOutOfRangeError("The orthographic size must be positive.");
    m_orthographicSize = size;
}

// Clamps the edges, not the size, so a viewport hanging off the screen is cut rather than moved:
// on an 800 pixel wide screen, x = -0.25 with width 0.5 gives pixels 0 to 200. A negative width or
// height collapses to zero.
Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    const float x0 = Math::Clamp01(m_viewport.x), y0 = Math::Clamp01(m_viewport.y);
    const float x1 = Math::Clamp01(m_viewport.x + m_viewport.width);
    const float y1 = Math::Clamp01(m_viewport.y + m_viewport.height);
    return Rect::MinMaxRect(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

// With size 5 and aspect 1.6 the half width is 8, so a point 4 units right of the camera gets x =
// 0.5 + 4 / 16 = 0.75. There is no perspective, so z passes through unscaled.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 local = GetNode().GetTransform().InverseTransformPoint(world);
    const float halfHeight = m_orthographicSize;
    const float halfWidth = m_orthographicSize * Aspect();
    return {0.5f + local.x / (2.0f * halfWidth), 0.5f + local.y / (2.0f * halfHeight), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float halfHeight = m_orthographicSize;
    const float halfWidth = m_orthographicSize * Aspect();
    const Vector3 local{(viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z};
    return GetNode().GetTransform().TransformPoint(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect r = PixelRect();
    // An empty rectangle has no inverse; 0 stands in to avoid dividing by zero.
    const float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f;
    const float vy = r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras;
    for (Camera* camera : FindAll<Camera>()) {
        if (camera->Enabled()) cameras.push_back(camera);
    }
    return cameras;
}

Camera* Camera::Main() {
    for (Camera* camera : AllCameras()) {
        if (camera->GetNode().Tag() == kMainCameraTag) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::DrawOrder() {
    std::vector<Camera*> bases;
    for (Camera* camera : AllCameras()) {
        if (camera->RenderType() == CameraRenderType::Base) bases.push_back(camera);
    }
    // The sort must be stable: equal depths keep the creation order from AllCameras.
    std::stable_sort(bases.begin(), bases.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    std::vector<Camera*> order;
    for (Camera* base : bases) {
        order.push_back(base);
        for (Camera* overlay : base->Stack()) {
            // Stacked cameras do not come through AllCameras, so their active state is checked
            // here.
            if (overlay->RenderType() == CameraRenderType::Overlay && overlay->IsActiveAndEnabled()) {
                order.push_back(overlay);
            }
        }
    }
    return order;
}

}  // namespace Zelt::Engine
