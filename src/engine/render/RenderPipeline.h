#pragma once
// RenderPipeline: where passes meet the renderer, process-wide. Renderer features are registered per
// renderer index; before a camera's first pass point in a drawing, BeginCameraRendering fires (code may
// EnqueuePass for that camera there) and the features of the camera's renderer add their passes. A pass
// enqueued outside that signal is for its camera in the drawings of the current frame only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderPass.h"
#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class Texture;

// The renderer a camera draws with; the default renderer is index 0.
int RendererIndexOf(const Camera& camera);

class RenderPipeline {
public:
    static Signal<const Camera&>& BeginCameraRendering();
    static void EnqueuePass(const Camera& camera, std::shared_ptr<IRenderPass> pass);

    // Calls the feature's Create(). Negative index: ArgumentOutOfRangeError.
    static void AddFeature(std::shared_ptr<RendererFeature> feature, int rendererIndex = 0);
    static bool RemoveFeature(const RendererFeature& feature);
    static std::vector<std::shared_ptr<RendererFeature>> Features(int rendererIndex);

    // What command buffers set with SetGlobalFloat and SetGlobalTexture.
    static std::optional<float> GlobalFloat(std::string_view name);
    static std::shared_ptr<Texture> GlobalTexture(std::string_view name);
    static void SetGlobalFloat(std::string name, float value);
    static void SetGlobalTexture(std::string name, std::shared_ptr<Texture> texture);

    // A camera's viewport in a target of width × height pixels (origin top-left), as the draw list makes it.
    static ClipRect ViewportPixels(const Camera& camera, int width, int height);

    // Forgets features, enqueued passes, globals and the signal's listeners (tests).
    static void Reset();
};

// One drawing's passes: the renderer calls Run at each pass point of its draw list. Temporary targets
// last until it goes.
class PassRunner {
public:
    PassRunner();
    ~PassRunner();
    PassRunner(const PassRunner&) = delete;
    PassRunner& operator=(const PassRunner&) = delete;

    // Runs the passes of `camera` queued for `passEvent` on its viewport of `frame`; a pass that throws is
    // logged and the drawing goes on.
    void Run(const Camera& camera, RenderPassEvent passEvent, PixelView frame);
    // Whether `camera` has a pass for `passEvent` in this drawing (its queue is built on first ask).
    bool HasPasses(const Camera& camera, RenderPassEvent passEvent);

private:
    struct CameraPasses;
    CameraPasses& Of(const Camera& camera, PixelView frame);

    std::vector<std::unique_ptr<CameraPasses>> m_cameras;
};

}  // namespace Zelt::Engine
