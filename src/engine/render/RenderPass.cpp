/*
 * Carries out the commands of a command buffer on pixels in memory: it allocates and releases
 * temporary targets, copies or shades one target into another, and sets the pipeline's global
 * values. A pass hands its buffer to ExecuteCommandBuffer, which resolves each blit's identifiers
 * through Target into views of the camera's pixels or of a temporary target. Temporary targets
 * live in the context, so a later buffer or pass of the same camera can read what an earlier one
 * wrote.
 */
#include "engine/render/RenderPass.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

std::string Describe(RenderTargetIdentifier id) {
    switch (id.kind) {
        case RenderTargetIdentifier::Kind::None: return "no target";
        case RenderTargetIdentifier::Kind::CameraTarget: return "the camera target";
        case RenderTargetIdentifier::Kind::Temporary: break;
    }
    return "the temporary target " + std::to_string(id.id);
}

Color Multiply(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// Two views of one size: the source's rows into the destination's.
void CopyRows(PixelView source, PixelView dest) {
    // Four bytes a pixel. Rows are copied one by one because a view's pitch can exceed its width:
    // a 100 pixel wide viewport copies 400 bytes a row, then steps by the whole frame's pitch. The
    // views must not overlap, as memcpy requires.
    const auto bytes = static_cast<std::size_t>(source.width) * 4;
    for (int y = 0; y < source.height; ++y)
        std::memcpy(dest.pixels + static_cast<std::ptrdiff_t>(y) * dest.pitch,
                    source.pixels + static_cast<std::ptrdiff_t>(y) * source.pitch, bytes);
}

// The nearest source pixel of a destination pixel, along one axis.
int Scale(int at, int from, int to) { return static_cast<int>((static_cast<long long>(at) * from) / to); }

}  // namespace

void PassQueue::EnqueuePass(std::shared_ptr<IRenderPass> pass) {
    // Refused here because PassRunner::Run calls the queued passes without checking them.
    if (!pass) throw ArgumentError("EnqueuePass needs a pass.");
    m_passes.push_back(std::move(pass));
}

// An unknown temporary id gives an empty view, which callers test with Empty(). A view of a
// temporary target points into its memory and must not be kept once that id is released or
// allocated again.
PixelView RenderContext::Target(RenderTargetIdentifier id) {
    switch (id.kind) {
        case RenderTargetIdentifier::Kind::None: return {};
        case RenderTargetIdentifier::Kind::CameraTarget: return m_cameraTarget;
        case RenderTargetIdentifier::Kind::Temporary: break;
    }
    auto it = m_temporary.find(id.id);
    return it == m_temporary.end() ? PixelView{} : it->second.View();
}

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    for (const CommandBuffer::Command& command : buffer.Commands()) {
        // A return inside the visitor ends that one command, and the loop goes on with the next.
        // An exception leaves the whole buffer.
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, CommandBuffer::GetTemporaryCommand>) {
                    // Each axis falls back on its own: 320 by 0 on a 640 by 360 camera target
                    // allocates 320 by 360.
                    const int w = c.width > 0 ? c.width : m_cameraTarget.width;
                    const int h = c.height > 0 ? c.height : m_cameraTarget.height;
                    if (w <= 0 || h <= 0) return;
                    // Allocating an id again replaces its target, and the old pixels are gone.
                    m_temporary.insert_or_assign(c.id, RenderTarget(w, h));
                } else if constexpr (std::is_same_v<C, CommandBuffer::ReleaseTemporaryCommand>) {
                    m_temporary.erase(c.id);
                } else if constexpr (std::is_same_v<C, CommandBuffer::BlitCommand>) {
                    const PixelView dest = Target(c.dest);
                    if (dest.Empty()) {
                        // An empty camera target is normal, for a viewport that covers no pixels,
                        // so it is skipped without a warning.
                        if (c.dest.kind != RenderTargetIdentifier::Kind::CameraTarget) {
                            Log::Warning("Render: '" + buffer.Name() + "' blits into " + Describe(c.dest) + ", which is not allocated.");
                        }
                        return;
                    }
                    PixelView source = Target(c.source);
                    // A source of None is allowed: the blit then draws from the material alone.
                    if (source.Empty() && c.source.kind != RenderTargetIdentifier::Kind::None) {
                        Log::Warning("Render: '" + buffer.Name() + "' blits from " + Describe(c.source) + ", which is not allocated.");
                        return;
                    }
                    const std::shared_ptr<Texture> texture = c.material ? c.material->MainTexture() : nullptr;
                    if (source.Empty() && !c.material) return;
                    // A copy onto itself reads from a snapshot.
                    RenderTarget snapshot;
                    // Same first pixel means same target. Without the copy, a shader or a tint
                    // could read pixels it has already overwritten.
                    if (!source.Empty() && source.pixels == dest.pixels) {
                        snapshot = RenderTarget(source.width, source.height);
                        const PixelView copy = snapshot.View();
                        CopyRows(source, copy);
                        source = copy;
                    }
                    // A shader program takes over the whole blit: the tint and main texture
                    // handling below is not applied, and the program gets the material itself.
                    if (const Shader* shader = c.material ? c.material->GetShader() : nullptr; shader && shader->Program()) {
                        // A program reads a source of the destination's size.
                        if (!source.Empty() && (source.width != dest.width || source.height != dest.height)) {
                            // Filled apart from `snapshot`, because source may still point into
                            // it. With 320 source pixels over 640, x = 5 reads pixel 5 * 320 / 640
                            // = 2.
                            RenderTarget scaled(dest.width, dest.height);
                            const PixelView view = scaled.View();
                            for (int y = 0; y < dest.height; ++y)
                                for (int x = 0; x < dest.width; ++x)
                                    view.SetPixel(x, y, source.GetPixel(Scale(x, source.width, dest.width),
                                                                        Scale(y, source.height, dest.height)));
                            snapshot = std::move(scaled);
                            source = snapshot.View();
                        }
                        // The source is still empty here when the blit named None.
                        shader->Program()(*c.material, source, dest);
                        return;
                    }
                    // A plain copy of a same-sized target is its bytes: the passes copy the screen back each frame.
                    if (!c.material && !source.Empty() && source.width == dest.width && source.height == dest.height) {
                        CopyRows(source, dest);
                        return;
                    }
                    // White leaves colors unchanged when multiplied, so a blit without a material
                    // only scales.
                    const Color tint = c.material ? c.material->MainColor() : Color(1.0f, 1.0f, 1.0f, 1.0f);
                    for (int y = 0; y < dest.height; ++y) {
                        for (int x = 0; x < dest.width; ++x) {
                            // White stays when there is neither a source nor a texture, so the
                            // blit fills the target with the material's main color.
                            Color color(1.0f, 1.0f, 1.0f, 1.0f);
                            if (!source.Empty()) {
                                color = source.GetPixel(Scale(x, source.width, dest.width), Scale(y, source.height, dest.height));
                            } else if (texture) {
                                color = texture->GetPixel(Scale(x, texture->Width(), dest.width), Scale(y, texture->Height(), dest.height));
                            }
                            dest.SetPixel(x, y, Multiply(color, tint));
                        }
                    }
                } else if constexpr (std::is_same_v<C, CommandBuffer::SetGlobalTextureCommand>) {
                    // Globals go to the pipeline, not this context, so they outlast the camera's
                    // drawing.
                    RenderPipeline::SetGlobalTexture(c.name, c.texture);
                } else {
                    // The branch for whatever command type is left: a new type needs its own
                    // branch above, or it lands here.
                    RenderPipeline::SetGlobalFloat(c.name, c.value);
                }
            },
            command);
    }
}

}  // namespace Zelt::Engine
