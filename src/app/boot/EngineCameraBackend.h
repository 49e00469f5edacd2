/*
 * Declares the stacking backend that RegisterGameScenes installs when none has been set.
 */
#pragma once
// Camera stacking over the render module's cameras and screen.

#include "app/scenes/OsseryAdditionalCameraStackData.h"

namespace Zelt::App {

class EngineCameraBackend final : public SceneManagement::ICameraStackBackend {
public:
    Engine::Component* FindCamera(Engine::SceneNode& node) override;
    bool IsActive(Engine::Component& camera) override;
    SceneManagement::StackRenderType GetRenderType(Engine::Component& camera) override;
    void SetRenderType(Engine::Component& camera, SceneManagement::StackRenderType type) override;
    // The pointers are not owned, and changing the returned vector leaves the camera's stack as it
    // was.
    std::vector<Engine::Component*> GetStack(Engine::Component& camera) override;
    // Does nothing unless both are cameras and differ from each other.
    void AddToStack(Engine::Component& base, Engine::Component& overlay) override;
    void ClearStack(Engine::Component& camera) override;
    void SetViewport(Engine::Component& camera, Engine::Rect rect) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
};

}  // namespace Zelt::App
