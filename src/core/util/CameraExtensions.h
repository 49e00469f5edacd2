#pragma once
// Camera helpers: which camera draws a given layer.

#include "engine/render/Camera.h"

namespace ZeltKit::CameraExtensions {

// The first active, enabled camera (in the engine's camera order) whose culling mask has the layer's
// bit; only the low five bits of layer count, so 33 tests the same bit as 1. nullptr when none has it.
Zelt::Engine::Camera* GetCameraFromLayer(int layer);

}  // namespace ZeltKit::CameraExtensions
