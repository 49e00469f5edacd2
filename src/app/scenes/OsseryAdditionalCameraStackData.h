#pragma once
// Camera stacking: the persistent system cameras (UI, wipe) are stacked as overlays on the base camera
// of every newly loaded scene and turned back into base cameras before the next load; a base camera
// may be fitted, with its stack, to a 16:9 viewport with bars.
//
// The component reaches the camera on its node through ICameraStackBackend, which the application
// installs over the render module's cameras.

#include <memory>
#include <optional>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"

namespace Zelt::App::SceneManagement {

enum class StackRenderType { Base, Overlay };

// What camera stacking needs of the render pipeline's cameras.
class ICameraStackBackend {
public:
    virtual ~ICameraStackBackend() = default;
    // The camera on the node, or nullptr.
    virtual Engine::Component* FindCamera(Engine::SceneNode& node) = 0;
    virtual bool IsActive(Engine::Component& camera) = 0;
    virtual StackRenderType GetRenderType(Engine::Component& camera) = 0;
    virtual void SetRenderType(Engine::Component& camera, StackRenderType type) = 0;
    virtual std::vector<Engine::Component*> GetStack(Engine::Component& camera) = 0;
    virtual void AddToStack(Engine::Component& base, Engine::Component& overlay) = 0;
    virtual void ClearStack(Engine::Component& camera) = 0;
    virtual void SetViewport(Engine::Component& camera, Engine::Rect rect) = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
};

class OsseryAdditionalCameraStackData : public Engine::Component {
public:
    enum class CameraType { Base = 0, System = 1, ClearCamera = 2 };

    static constexpr Engine::Rect k_defaultRect{0.0f, 0.0f, 1.0f, 1.0f};

    OsseryAdditionalCameraStackData() = default;
    OsseryAdditionalCameraStackData(CameraType type, int order, bool must169)
        : m_cameraType(type), m_order(order), m_must169(must169) {}

    CameraType GetCameraType() const { return m_cameraType; }
    int Order() const { return m_order; }
    bool Must169() const { return m_must169; }
    Engine::Component* CacheCamera();

    // Before every load.
    static void UndoSystemCameraStack();
    // After every load, for the loaded scene.
    static void CameraStack(Engine::Scene scene);
    static Engine::Rect CalculateCameraAspectRatio();
    static Engine::Rect CalculateCameraAspectRatio(int screenWidth, int screenHeight);
    static void SetupCameraAspectRatio(Engine::Component& camera);
    static void SetupCameraDefaultAspectRatio(Engine::Component& camera);

    static void SetBackend(std::shared_ptr<ICameraStackBackend> backend);
    static ICameraStackBackend* Backend();
    // For tests: no backend, no cached viewport, no watch.
    static void Reset();

protected:
    void Start() override;

private:
    CameraType m_cameraType = CameraType::Base;
    int m_order = 0;
    bool m_must169 = false;
    Engine::Handle<Engine::Component> m_cacheCamera;
};

}  // namespace Zelt::App::SceneManagement
