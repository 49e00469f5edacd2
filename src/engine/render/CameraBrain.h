#pragma once
// CameraBrain: on the node of a Camera, shows one virtual camera. Live is the timeline's shot while a
// camera track drives the brain (SetOverride), else the enabled virtual camera of an active node with the
// highest priority, ties to the one enabled last. Each LateUpdate (after the virtual cameras) it writes
// the pose it shows onto its node and the orthographic size onto the node's Camera.
//
// A change of the priority-live camera blends over DefaultBlend: the blend begins in the frame the
// change is seen (at the outgoing pose), each later frame adds the scaled delta, and it ends exactly on
// the incoming camera's pose once the blend time has passed. It blends from the outgoing camera as that
// camera keeps moving; a change during a blend, or out of a mix of timeline shots, blends from the pose
// shown at that moment. Timeline shots take over at once and mix by the weights the track gives them;
// when they end, the brain blends back to its own choice.

#include <optional>
#include <vector>

#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {

enum class CameraBlendStyle { Cut, Linear, EaseInOut };

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::Linear;
    float time = 2.0f;  // seconds
    bool operator==(const CameraBlendDefinition&) const = default;
};

class CameraBlend {
public:
    // The outgoing camera, or nullptr when the blend started from the pose shown at that moment.
    VirtualCamera* From() const { return m_from.Get(); }
    VirtualCamera* To() const { return m_to.Get(); }
    const CameraBlendDefinition& Definition() const { return m_definition; }
    float Duration() const { return m_definition.time; }
    float TimeInBlend() const { return static_cast<float>(m_time); }
    // 0 at the start, 1 at the end, eased by the style.
    float BlendWeight() const;
    bool IsComplete() const;

private:
    friend class CameraBrain;
    Handle<VirtualCamera> m_from;
    Handle<VirtualCamera> m_to;
    CameraState m_fromState;
    CameraBlendDefinition m_definition;
    double m_time = 0.0;
};

struct CameraShot {
    VirtualCamera* camera = nullptr;
    float weight = 0.0f;
};

class CameraBrain : public Component {
public:
    CameraBrain() = default;
    // Copies the default blend; the copy starts with nothing shown.
    CameraBrain(const CameraBrain& other);
    ~CameraBrain() override;

    const CameraBlendDefinition& DefaultBlend() const { return m_defaultBlend; }
    // A negative time: ArgumentOutOfRangeError.
    void SetDefaultBlend(const CameraBlendDefinition& blend);

    // The camera shown now: the heaviest timeline shot (ties: the later), else the priority choice.
    // Worked out on each call, so a priority change shows here at once; the pose follows in LateUpdate.
    VirtualCamera* ActiveVirtualCamera() const;
    // The running blend, nullptr when none.
    const CameraBlend* ActiveBlend() const { return m_blend ? &*m_blend : nullptr; }
    bool IsBlending() const { return m_blend.has_value(); }

    // The timeline's shots for an owner (a camera track); the latest owner to begin overriding wins.
    // Shots whose camera is gone or whose weight is not positive are ignored; none left: no override.
    void SetOverride(const void* owner, std::vector<CameraShot> shots);
    void ReleaseOverride(const void* owner);
    bool HasOverride() const;

    // The pose written by the last update.
    const CameraState& OutputState() const { return m_output; }
    // (incoming, outgoing) when the camera shown changes; either may be nullptr.
    Signal<VirtualCamera*, VirtualCamera*>& LiveChanged() { return m_liveChanged; }

    // One update by the delta; LateUpdate runs it with the scaled frame delta.
    void UpdateBrain(float deltaTime);

    int ExecutionOrder() const override { return CameraExecutionOrder::kBrain; }

    // Enabled brains of active nodes, in the order they were enabled.
    static std::vector<CameraBrain*> AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct HeldShot {
        Handle<VirtualCamera> camera;
        float weight = 0.0f;
    };
    struct Override {
        const void* owner = nullptr;
        std::vector<HeldShot> shots;
    };

    std::vector<CameraShot> LiveShots() const;
    static VirtualCamera* PriorityChoice();
    void Show(VirtualCamera* camera);
    void Write();

    CameraBlendDefinition m_defaultBlend;
    std::vector<Override> m_overrides;
    std::optional<CameraBlend> m_blend;
    Handle<VirtualCamera> m_current;
    bool m_hasOutput = false;
    bool m_outputIsCurrent = false;  // the last output was exactly m_current's pose
    CameraState m_output;
    Signal<VirtualCamera*, VirtualCamera*> m_liveChanged;
};

}  // namespace Zelt::Engine
