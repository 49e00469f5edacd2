/*
 * Holds the render pipeline's shared state and runs each camera's passes. Features, passes
 * enqueued for a frame, and global floats and textures sit in one PipelineState until Reset. When
 * a PassRunner first meets a camera, Of gathers its queue from the enqueued passes, the
 * BeginCameraRendering listeners and the active features; HasPasses and Run then use that same
 * queue for every event. Run narrows the frame to the camera's viewport and executes the passes of
 * the event asked for.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {

namespace {

struct Enqueued {
    Handle<const Camera> camera;  // weak: a camera made later at a freed one's address is another
    int frame = 0;
    std::shared_ptr<IRenderPass> pass;
};

struct PipelineState {
    Signal<const Camera&> beginCameraRendering;
    std::vector<std::pair<int, std::shared_ptr<RendererFeature>>> features;
    std::vector<Enqueued> enqueued;
    // The camera whose BeginCameraRendering is firing, and its queue.
    const Camera* rendering = nullptr;
    // Set and cleared together with `rendering`, and points into the CameraPasses being built, so
    // it must not be used after the gathering.
    PassQueue* renderingQueue = nullptr;
    // std::less<> lets the getters look up a string_view without building a string.
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
};

PipelineState& State() {
    static PipelineState state;
    return state;
}

// A pass counts only for the frame it was enqueued in. Called when enqueuing as well as when
// gathering, so the list stays short even if no camera draws.
void DropOldPasses() {
    const int frame = Time::FrameCount();
    std::erase_if(State().enqueued, [&](const Enqueued& e) { return e.frame != frame; });
}

}  // namespace

int RendererIndexOf(const Camera& camera) {
    // -1 asks for the pipeline's default renderer, the first.
    return camera.RendererIndex() < 0 ? 0 : camera.RendererIndex();
}

Signal<const Camera&>& RenderPipeline::BeginCameraRendering() { return State().beginCameraRendering; }

void RenderPipeline::EnqueuePass(const Camera& camera, std::shared_ptr<IRenderPass> pass) {
    if (!pass) throw ArgumentError("EnqueuePass needs a pass.");
    PipelineState& state = State();
    // While a camera's listeners and features run, its passes go straight into the queue being
    // built. For another camera, or at another time, they wait in the list with the current
    // frame's number.
    if (state.rendering == &camera) {
        state.renderingQueue->EnqueuePass(std::move(pass));
        return;
    }
    DropOldPasses();
    state.enqueued.push_back({&camera, Time::FrameCount(), std::move(pass)});
}

void RenderPipeline::AddFeature(std::shared_ptr<RendererFeature> feature, int rendererIndex) {
    if (!feature) throw ArgumentError("AddFeature needs a feature.");
    if (rendererIndex < 0) throw ArgumentOutOfRangeError("A renderer index must not be negative.");
    // Runs before the feature is listed, so one whose Create throws is not added.
    feature->Create();
    State().features.emplace_back(rendererIndex, std::move(feature));
}

// Removes every entry of the feature, under all renderer indices; false when there was none.
bool RenderPipeline::RemoveFeature(const RendererFeature& feature) {
    return std::erase_if(State().features, [&](const auto& f) { return f.second.get() == &feature; }) > 0;
}

// Returns a list of its own, in the order added, so a feature that adds or removes features while
// one loops over it does not disturb the loop.
std::vector<std::shared_ptr<RendererFeature>> RenderPipeline::Features(int rendererIndex) {
    std::vector<std::shared_ptr<RendererFeature>> found;
    for (const auto& [index, feature] : State().features) {
        if (index == rendererIndex) found.push_back(feature);
    }
    return found;
}

std::optional<float> RenderPipeline::GlobalFloat(std::string_view name) {
    const auto& floats = State().floats;
    auto it = floats.find(name);
    if (it == floats.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<Texture> RenderPipeline::GlobalTexture(std::string_view name) {
    const auto& textures = State().textures;
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second;
}

void RenderPipeline::SetGlobalFloat(std::string name, float value) { State().floats.insert_or_assign(std::move(name), value); }

// A null texture is stored as such; GlobalTexture returns null for it just as for an unknown name.
void RenderPipeline::SetGlobalTexture(std::string name, std::shared_ptr<Texture> texture) {
    State().textures.insert_or_assign(std::move(name), std::move(texture));
}

// The viewport is in fractions measured from the bottom, pixel rows count from the top, so y is
// flipped: (0, 0.5, 1, 0.5) on 640 by 360 gives rows 0 to 180, the upper half.
ClipRect RenderPipeline::ViewportPixels(const Camera& camera, int width, int height) {
    const Rect v = camera.ViewportRect();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Edges are rounded, not sizes, so neighbours meet without a gap: two halves of 101 pixels
    // share the edge 51 and are 51 and 50 wide.
    const int x0 = static_cast<int>(std::lround(Math::Clamp01(v.x) * w));
    const int x1 = static_cast<int>(std::lround(Math::Clamp01(v.x + v.width) * w));
    const int y0 = static_cast<int>(std::lround((1.0f - Math::Clamp01(v.y + v.height)) * h));
    const int y1 = static_cast<int>(std::lround((1.0f - Math::Clamp01(v.y)) * h));
    return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void RenderPipeline::Reset() {
    PipelineState& state = State();
    state.beginCameraRendering.DisconnectAll();
    state.features.clear();
    state.enqueued.clear();
    state.rendering = nullptr;
    state.renderingQueue = nullptr;
    state.floats.clear();
    state.textures.clear();
}

// One camera's queue and context, kept for the runner's later events so that temporary targets
// carry over from one event to the next.
struct PassRunner::CameraPasses {
    const Camera* camera = nullptr;
    PassQueue queue;
    std::unique_ptr<RenderContext> context;
};

PassRunner::PassRunner() = default;

PassRunner::~PassRunner() = default;

// Only the first call for a camera gathers, so listeners and features are asked once per runner.
// The order is enqueued passes, then listeners', then features', and passes of one event run in
// that order.
PassRunner::CameraPasses& PassRunner::Of(const Camera& camera, PixelView frame) {
    for (auto& c : m_cameras) {
        if (c->camera == &camera) return *c;
    }
    auto made = std::make_unique<CameraPasses>();
    made->camera = &camera;
    made->context = std::make_unique<RenderContext>(camera, frame);
    PipelineState& state = State();
    DropOldPasses();
    // Entries are read, not removed: another runner drawing the same camera in this frame gets
    // them too.
    for (const Enqueued& e : state.enqueued) {
        if (e.camera.Get() == &camera) made->queue.EnqueuePass(e.pass);
    }
    // Listeners enqueue straight into this camera's queue.
    state.rendering = &camera;
    state.renderingQueue = &made->queue;
    try {
        state.beginCameraRendering.Invoke(camera);
        for (const auto& feature : RenderPipeline::Features(RendererIndexOf(camera))) {
            if (feature->IsActive()) feature->AddRenderPasses(made->queue, camera);
        }
    } catch (const std::exception& e) {
        // Passes queued before the failure stay and will run; the two pointers are still cleared
        // below.
        Log::Error(std::string("Render: preparing a camera's passes failed: ") + e.what());
    }
    // From here on, a pass enqueued through RenderPipeline for this camera goes to the shared
    // list, which this runner does not read for it again.
    state.rendering = nullptr;
    state.renderingQueue = nullptr;
    m_cameras.push_back(std::move(made));
    return *m_cameras.back();
}

bool PassRunner::HasPasses(const Camera& camera, RenderPassEvent passEvent) {
    // May be the call that gathers, and so fires BeginCameraRendering. The empty view does no harm
    // to later drawing, because Run sets the real one through Begin.
    const auto& queue = Of(camera, {}).queue.Passes();
    return std::any_of(queue.begin(), queue.end(), [&](const auto& pass) { return pass->Event() == passEvent; });
}

void PassRunner::Run(const Camera& camera, RenderPassEvent passEvent, PixelView frame) {
    CameraPasses& passes = Of(camera, frame);
    const ClipRect rect = RenderPipeline::ViewportPixels(camera, frame.width, frame.height);
    // Stays empty when the viewport covers no pixels; the passes still run, and their blits into
    // the camera target are skipped.
    PixelView target;
    if (!frame.Empty() && rect.width > 0 && rect.height > 0) {
        // Points at the viewport's first pixel but keeps the frame's pitch: with a pitch of 2560,
        // x = 320 and y = 180 start at byte 180 * 2560 + 320 * 4 = 462080.
        target = PixelView{frame.pixels + static_cast<std::ptrdiff_t>(rect.y) * frame.pitch + static_cast<std::ptrdiff_t>(rect.x) * 4,
                           frame.pitch, rect.width, rect.height};
    }
    passes.context->Begin(passEvent, target);
    // Copied: a running pass may enqueue others.
    const auto queue = passes.queue.Passes();
    for (const auto& pass : queue) {
        if (pass->Event() != passEvent) continue;
        // Caught for each pass, so one that fails does not stop those after it.
        try {
            pass->Execute(*passes.context);
        } catch (const std::exception& e) {
            Log::Error(std::string("Render: a render pass failed: ") + e.what());
        }
    }
}

}  // namespace Zelt::Engine
