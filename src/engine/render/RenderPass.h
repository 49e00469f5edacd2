#pragma once
// Render passes: post-processing steps that run on a camera's pixels at a point of its drawing
// (RenderPassEvent). Renderer features make passes and add them for each camera they render; other code
// enqueues passes for one camera and frame (RenderPipeline::EnqueuePass). A pass runs through a
// RenderContext: the camera's target (its viewport of the frame's pixels) and the temporary targets its
// command buffers allocate, which last until the camera has finished drawing. Depth and normal inputs
// are declared only: no pass gets them.

#include <map>
#include <memory>
#include <vector>

#include "engine/render/RenderPassEvent.h"
#include "engine/render/RenderTarget.h"

namespace Zelt::Engine {

class Camera;
class CommandBuffer;

enum class PassInput : unsigned { None = 0, Color = 1, Depth = 2, Normal = 4 };
constexpr PassInput operator|(PassInput a, PassInput b) {
    return static_cast<PassInput>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasInput(PassInput set, PassInput flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

class RenderContext;

class IRenderPass {
public:
    explicit IRenderPass(RenderPassEvent passEvent = RenderPassEvent::AfterSky) : m_event(passEvent) {}
    virtual ~IRenderPass() = default;

    RenderPassEvent Event() const { return m_event; }
    void SetEvent(RenderPassEvent passEvent) { m_event = passEvent; }
    // The camera textures the pass reads besides its target.
    void ConfigureInput(PassInput inputs) { m_input = inputs; }
    PassInput Input() const { return m_input; }

    virtual void Execute(RenderContext& context) = 0;

private:
    RenderPassEvent m_event;
    PassInput m_input = PassInput::None;
};

// The passes one camera runs in one drawing, in enqueueing order (a pass twice runs twice).
class PassQueue {
public:
    void EnqueuePass(std::shared_ptr<IRenderPass> pass);
    const std::vector<std::shared_ptr<IRenderPass>>& Passes() const { return m_passes; }

private:
    std::vector<std::shared_ptr<IRenderPass>> m_passes;
};

class RendererFeature {
public:
    virtual ~RendererFeature() = default;
    // Once, when the feature is added to the pipeline: make the passes.
    virtual void Create() {}
    // Every drawing of every camera whose renderer carries the feature.
    virtual void AddRenderPasses(PassQueue& queue, const Camera& camera) = 0;
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    bool m_active = true;
};

class RenderContext {
public:
    RenderContext(const Camera& camera, PixelView cameraTarget) : m_camera(&camera), m_cameraTarget(cameraTarget) {}

    const Camera& CurrentCamera() const { return *m_camera; }
    RenderPassEvent Event() const { return m_event; }
    int CameraTargetWidth() const { return m_cameraTarget.width; }
    int CameraTargetHeight() const { return m_cameraTarget.height; }
    bool HasDepth() const { return false; }
    bool HasNormal() const { return false; }

    // Runs the buffer's commands now, in order. A blit naming a temporary target not allocated is warned
    // about and skipped.
    void ExecuteCommandBuffer(const CommandBuffer& buffer);

    // The pixels of a target (empty when it is None or a temporary target not allocated).
    PixelView Target(RenderTargetIdentifier id);

    // The renderer's side: the camera's part of the frame at each event.
    void Begin(RenderPassEvent passEvent, PixelView cameraTarget) {
        m_event = passEvent;
        m_cameraTarget = cameraTarget;
    }

private:
    const Camera* m_camera = nullptr;
    PixelView m_cameraTarget;
    RenderPassEvent m_event = RenderPassEvent::AfterSky;
    std::map<int, RenderTarget> m_temporary;
};

}  // namespace Zelt::Engine
