/*
 * Adapts the render module's cameras to the stacking interface, which deals in plain components.
 * Operations that need a real camera cast back through AsCamera; for any other component they do
 * nothing, report Base or return an empty stack. The class holds no state of its own.
 */
#include "app/boot/EngineCameraBackend.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App {

using Engine::Camera;
using SceneManagement::StackRenderType;

namespace {
// Casting the pointer gives null for another component type, where a reference cast would throw.
Camera* AsCamera(Engine::Component& c) { return dynamic_cast<Camera*>(&c); }
}  // namespace

Engine::Component* EngineCameraBackend::FindCamera(Engine::SceneNode& node) { return node.GetComponent<Camera>(); }

bool EngineCameraBackend::IsActive(Engine::Component& camera) { return camera.IsActiveAndEnabled(); }

StackRenderType EngineCameraBackend::GetRenderType(Engine::Component& camera) {
    auto* c = AsCamera(camera);
    return c && c->RenderType() == Engine::CameraRenderType::Overlay ? StackRenderType::Overlay : StackRenderType::Base;
}

void EngineCameraBackend::SetRenderType(Engine::Component& camera, StackRenderType type) {
    if (auto* c = AsCamera(camera))
        c->SetRenderType(type == StackRenderType::Overlay ? Engine::CameraRenderType::Overlay : Engine::CameraRenderType::Base);
}

std::vector<Engine::Component*> EngineCameraBackend::GetStack(Engine::Component& camera) {
    // Copied into a new vector, so a caller can clear or extend the camera's stack while walking
    // the result.
    std::vector<Engine::Component*> stack;
    if (auto* c = AsCamera(camera))
        for (auto* overlay : c->Stack()) stack.push_back(overlay);
    return stack;
}

void EngineCameraBackend::AddToStack(Engine::Component& base, Engine::Component& overlay) {
    auto* b = AsCamera(base);
    auto* o = AsCamera(overlay);
    // Compared after the cast, so a camera is not stacked onto itself.
    if (b && o && b != o) b->AddToStack(*o);
}

void EngineCameraBackend::ClearStack(Engine::Component& camera) {
    if (auto* c = AsCamera(camera)) c->ClearStack();
}

void EngineCameraBackend::SetViewport(Engine::Component& camera, Engine::Rect rect) {
    if (auto* c = AsCamera(camera)) c->SetViewportRect(rect);
}

int EngineCameraBackend::ScreenWidth() { return Engine::Screen::Width(); }
int EngineCameraBackend::ScreenHeight() { return Engine::Screen::Height(); }

}  // namespace Zelt::App
