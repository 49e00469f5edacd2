/*
 * Keeps the persistent system cameras drawing over whichever scene is loaded. CameraStack finds
 * the scene's base camera, puts the active system cameras on its stack as overlays in ascending
 * m_order, and fits their viewports to 16:9 or the full screen. UndoSystemCameraStack makes them
 * base cameras again before the next load. One process-wide state, reached through S(), holds the
 * backend, the last fitted rectangle and the per-frame watch on the screen size. Without a backend
 * no camera is touched.
 */
#include "app/scenes/OsseryAdditionalCameraStackData.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::SceneManagement {

namespace {

struct StackState {
    std::shared_ptr<ICameraStackBackend> backend;
    std::shared_ptr<Engine::CompositeDisposable> disposables;  // the screen watch of the current base camera
    // Rectangle of the last 16:9 fit, empty until the first one; Start reuses it instead of
    // computing its own.
    std::optional<Engine::Rect> cacheCameraRect;
};

StackState& S() {
    static StackState state;
    return state;
}

// Active components of the class in every loaded scene, persistent objects included.
std::vector<OsseryAdditionalCameraStackData*> ActiveComponents() {
    std::vector<OsseryAdditionalCameraStackData*> found;
    for (auto* c : Engine::FindAll<OsseryAdditionalCameraStackData>(Engine::IncludeInactive::No)) {
        if (c->IsActiveAndEnabled() && c->GetNode().GetScene().IsLoaded()) found.push_back(c);
    }
    return found;
}

}  // namespace

void OsseryAdditionalCameraStackData::SetBackend(std::shared_ptr<ICameraStackBackend> backend) {
    S().backend = std::move(backend);
}
ICameraStackBackend* OsseryAdditionalCameraStackData::Backend() { return S().backend.get(); }

void OsseryAdditionalCameraStackData::Reset() {
    // Dispose before the state is replaced: the OnEnd callback of the camera's node also holds
    // this watch, so dropping the pointer alone would leave it running.
    if (S().disposables) S().disposables->Dispose();
    S() = StackState{};
}

Engine::Component* OsseryAdditionalCameraStackData::CacheCamera() {
    // The lookup is repeated while the handle is empty, so a call made before the backend is
    // installed does not fix the result at null.
    if (!m_cacheCamera && Backend()) m_cacheCamera = Backend()->FindCamera(GetNode());
    return m_cacheCamera.Get();
}

Engine::Rect OsseryAdditionalCameraStackData::CalculateCameraAspectRatio(int screenWidth, int screenHeight) {
    float a = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    // The ratio is height over width, and 0.5625 is 9/16. A 2000x900 screen gives a = 0.45, so
    // width is 0.45 / 0.5625 = 0.8 and x is 0.1: bars left and right.
    if (a < 0.5625f) {
        float width = a / 0.5625f;
        return {0.5f - width * 0.5f, 0.0f, width, 1.0f};
    }
    // Also for a NaN ratio: bars top and bottom.
    float height = 0.5625f / a;
    // A 1000x750 screen gives a = 0.75, so height is 0.75 and y is 0.125. At exactly 16:9 the
    // height is 1 and y is 0, the full screen.
    return {0.0f, 0.5f - height * 0.5f, 1.0f, height};
}

Engine::Rect OsseryAdditionalCameraStackData::CalculateCameraAspectRatio() {
    auto* backend = Backend();
    if (!backend) return k_defaultRect;
    return CalculateCameraAspectRatio(backend->ScreenWidth(), backend->ScreenHeight());
}

void OsseryAdditionalCameraStackData::SetupCameraAspectRatio(Engine::Component& camera) {
    auto* backend = Backend();
    if (!backend) return;
    Engine::Rect rect = CalculateCameraAspectRatio();
    S().cacheCameraRect = rect;
    backend->SetViewport(camera, rect);
    // Overlays already on the stack get the rectangle of their base; one added later needs its own
    // call, which CameraStack makes.
    for (auto* overlay : backend->GetStack(camera)) backend->SetViewport(*overlay, rect);
}

// Leaves the cached rectangle alone, so a full-screen scene does not erase the last 16:9 fit.
void OsseryAdditionalCameraStackData::SetupCameraDefaultAspectRatio(Engine::Component& camera) {
    auto* backend = Backend();
    if (!backend) return;
    backend->SetViewport(camera, k_defaultRect);
    for (auto* overlay : backend->GetStack(camera)) backend->SetViewport(*overlay, k_defaultRect);
}

void OsseryAdditionalCameraStackData::Start() {
    if (m_cameraType != CameraType::Base || !m_must169) return;
    auto* backend = Backend();
    Engine::Component* camera = CacheCamera();
    if (!backend || !camera) return;
    if (!S().cacheCameraRect) S().cacheCameraRect = CalculateCameraAspectRatio();
    backend->SetViewport(*camera, *S().cacheCameraRect);
}

void OsseryAdditionalCameraStackData::UndoSystemCameraStack() {
    auto* backend = Backend();
    if (!backend) return;
    for (auto* data : ActiveComponents()) {
        Engine::Component* camera = data->CacheCamera();
        if (!camera) continue;
        switch (data->m_cameraType) {
            case CameraType::System:
                backend->SetRenderType(*camera, StackRenderType::Base);
                // Drops the bars that a 16:9 scene may have given this camera.
                backend->SetViewport(*camera, k_defaultRect);
                break;
            // CameraStack picks its target by render type alone, so a clear camera can have
            // received overlays; they are taken off here.
            case CameraType::ClearCamera:
                backend->ClearStack(*camera);
                break;
            case CameraType::Base:
                break;
        }
    }
}

void OsseryAdditionalCameraStackData::CameraStack(Engine::Scene scene) {
    auto* backend = Backend();
    if (!backend || !scene.IsValid()) return;
    Engine::Component* target = nullptr;
    for (Engine::SceneNode* root : scene.Roots()) {
        // Cameras are found through their stacking data, which every scene camera carries.
        for (auto* data : root->GetComponentsInChildren<OsseryAdditionalCameraStackData>(Engine::IncludeInactive::No)) {
            Engine::Component* camera = data->CacheCamera();
            if (!camera || !backend->IsActive(*camera)) continue;
            if (backend->GetRenderType(*camera) == StackRenderType::Base) {
                target = camera;
                break;
            }
        }
        if (target) break;
    }
    if (!target) {
        Engine::Log::Warning("Target Base Camera Missing...");
        return;
    }
    auto* targetData = target->GetNode().GetComponent<OsseryAdditionalCameraStackData>();
    bool must169 = targetData && targetData->m_must169;
    if (must169) {
        SetupCameraAspectRatio(*target);
        // Re-fit on every later change of the screen size; the watch ends with the camera's object.
        if (S().disposables) S().disposables->Dispose();
        // OnEnd captures this local pointer, not the shared state: if the old camera's node ends
        // after a newer watch is installed, only the old watch is disposed.
        auto disposables = std::make_shared<Engine::CompositeDisposable>();
        S().disposables = disposables;
        Engine::Handle<Engine::Component> watched(target);
        auto last = std::make_shared<std::pair<int, int>>(backend->ScreenWidth(), backend->ScreenHeight());
        disposables->Add(Engine::Rx::EveryFrame().Subscribe([watched, last](int) {
            auto* b = Backend();
            // The backend is fetched again each frame because it can be replaced or removed while
            // the watch runs.
            if (!b || !watched) return;
            std::pair<int, int> now{b->ScreenWidth(), b->ScreenHeight()};
            if (now == *last) return;
            *last = now;
            SetupCameraAspectRatio(*watched.Get());
        }));
        target->GetNode().OnEnd([disposables] { disposables->Dispose(); });
    }
    std::vector<OsseryAdditionalCameraStackData*> systems;
    for (auto* data : ActiveComponents())
        if (data->m_cameraType == CameraType::System) systems.push_back(data);
    // Lower orders are added first, and equal orders keep the order in which they were found: 10,
    // 0, 10 is added as 0, then the two tens.
    std::stable_sort(systems.begin(), systems.end(),
                     [](const auto* a, const auto* b) { return a->m_order < b->m_order; });
    for (auto* data : systems) {
        Engine::Component* camera = data->CacheCamera();
        // The target can itself be a system camera that is still of base type, and it must not be
        // stacked on itself.
        if (!camera || camera == target) continue;
        backend->SetRenderType(*camera, StackRenderType::Overlay);
        backend->AddToStack(*target, *camera);
        if (must169) {
            SetupCameraAspectRatio(*camera);
        } else {
            SetupCameraDefaultAspectRatio(*camera);
        }
    }
}

}  // namespace Zelt::App::SceneManagement
