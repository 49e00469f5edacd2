#include "core/util/CameraExtensions.h"

#include <cstdint>

namespace ZeltKit::CameraExtensions {

Zelt::Engine::Camera* GetCameraFromLayer(int layer) {
    // Shifted as unsigned, so layer 31 gives the sign bit instead of undefined behaviour.
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(layer) & 31u);
    for (Zelt::Engine::Camera* camera : Zelt::Engine::Camera::AllCameras()) {
        if (static_cast<std::uint32_t>(camera->CullingMask()) & bit) return camera;
    }
    return nullptr;
}

}  // namespace ZeltKit::CameraExtensions
