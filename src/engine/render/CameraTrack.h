#pragma once
// The timeline's camera track: its output is a CameraBrain (or a node holding one), its clips of kind
// "cameraShot" name their VirtualCamera (or a node holding one) by exposed name on the director. While
// the director's graph exists, each evaluation hands the brain the shots under the time as an override;
// a shot that starts inside an earlier one and outlasts it fades in linearly over their overlap while
// the earlier fades out (a shot wholly inside a longer one cuts in and out), so the weights sum to 1. Shots whose camera is not found are left out. When no shot is
// under the time, or the graph stops, the brain goes back to its own choice.

#include <span>

#include "engine/anim/Timeline.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {

class CameraTrackMixer : public ITrackMixer {
public:
    ~CameraTrackMixer() override;

    void ProcessFrame(ClipDirector& director, const Track& track, double time,
                      std::span<const WeightedClip> clips) override;
    void OnGraphStop(ClipDirector& director, const Track& track) override;

    // The weights of the shots under the time, one per clip in clip order (0 outside).
    static std::vector<float> ShotWeights(std::span<const WeightedClip> clips, double time);

private:
    void Release();

    Handle<CameraBrain> m_brain;
};

namespace CameraSystem {

// Registers the "camera" track kind (output "CameraBrain") with the timeline registry. Again: replaces
// the registration, so it is safe after Reset().
void Install();
bool IsInstalled();
// For tests: unregisters the track kind.
void Reset();

}  // namespace CameraSystem

}  // namespace Zelt::Engine
