/*
 * Draws two full-screen effects on the CPU: outlines where brightness jumps, and two coloured
 * gradients added to the picture. EnsureRegistered binds each pixel program to a shader name, and
 * the pass finds its material by that name. When passes are collected, a feature copies its
 * settings into the pass's material and queues the pass; Execute then runs the program from the
 * camera picture into a temporary target and copies the result back. Property names and keywords
 * are the only link between features and programs, so a change to one must be made on both sides.
 * ScreenPassVolume keeps the two features in the pipeline while it is enabled.
 */
#include "battle_view/effects/ScreenPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"

namespace Zelt::App::Battle::Effects {

namespace {

int Id(const char* name) { return Engine::Shader::PropertyToID(name); }

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Values outside 0..1 are capped rather than wrapped: 0.5 becomes 128, and 1.3 becomes 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Saturate(v) * 255.0f)); }

const std::uint8_t* At(Engine::PixelView view, int x, int y) {
    // Rows are stepped by pitch, which need not equal width times 4. The offsets are widened
    // before multiplying, so a large picture does not overflow int.
    return view.pixels + static_cast<std::ptrdiff_t>(y) * view.pitch + static_cast<std::ptrdiff_t>(x) * 4;
}

// Edges of the flat picture: where brightness times coverage jumps between neighbours `width` apart.
void OutlineProgram(const Engine::Material& material, Engine::PixelView source, Engine::PixelView dest) {
    const Engine::Color color = material.GetColor(Id("_OutlineColor"));
    // A width of at least 1 is needed, since at 0 each pixel would be compared with itself and no
    // edge could appear. 0.4 rounds to 0 and is raised to 1.
    const int width = std::max(1, static_cast<int>(std::lround(material.GetFloat(Id("_OutlineWidth")))));
    const float depthScale = material.GetFloat(Id("_DepthScale"));
    const float threshold = material.GetFloat(Id("_Threshold"));
    const bool multiply = material.IsKeywordEnabled("_BLEND_MULTIPLY");
    const bool debug = material.IsKeywordEnabled("_DEBUG");
    if (source.Empty()) return;
    const int w = dest.width, h = dest.height;
    // Levels are worked out for the whole picture first, because the edge test reads each one
    // several times. The size is that of dest, so source must be at least as large.
    std::vector<float> level(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = At(source, x, y);
            // These are the common luma weights; they add up to 1, so a level stays within 0..1.
            // Coverage multiplies it, so a fully transparent white pixel counts the same as an
            // opaque black one and no edge forms between them.
            const float lum = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
            level[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                lum * (static_cast<float>(p[3]) / 255.0f);
        }
    }
    // Neighbours beyond the border are replaced by the nearest border pixel. At x = 0 the left
    // neighbour is the pixel itself, so the frame of the screen does not count as an edge.
    auto levelAt = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return level[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float here = levelAt(x, y);
            const float jump = std::max({std::fabs(here - levelAt(x - width, y)), std::fabs(here - levelAt(x + width, y)),
                                         std::fabs(here - levelAt(x, y - width)), std::fabs(here - levelAt(x, y + width))});
            // The scale acts on the brightness jump; no depth is read here. A jump from 0.5 to 0.8
            // with scale 2 gives about 0.6, an edge at threshold 0.5 but not at 0.7.
            const bool edge = jump * depthScale > threshold;
            const std::uint8_t* s = At(source, x, y);
            std::uint8_t* d = const_cast<std::uint8_t*>(At(dest, x, y));
            // The debug picture shows only the mask, white edges on opaque black, whatever the
            // outline colour is.
            if (debug) {
                const std::uint8_t v = edge ? 255 : 0;
                d[0] = d[1] = d[2] = v;
                d[3] = 255;
                continue;
            }
            float r = s[0] / 255.0f, g = s[1] / 255.0f, b = s[2] / 255.0f;
            if (edge) {
                const float k = color.a;
                // The colour's alpha sets the strength in both modes. For a channel of 0.8, an
                // outline value of 0.2 and alpha 0.5, multiplying gives 0.8 * 0.6 = 0.48, and
                // blending gives 0.5.
                if (multiply) {
                    r *= 1.0f + (color.r - 1.0f) * k;
                    g *= 1.0f + (color.g - 1.0f) * k;
                    b *= 1.0f + (color.b - 1.0f) * k;
                } else {
                    r += (color.r - r) * k;
                    g += (color.g - g) * k;
                    b += (color.b - b) * k;
                }
            }
            d[0] = ToByte(r);
            d[1] = ToByte(g);
            d[2] = ToByte(b);
            d[3] = s[3];
        }
    }
}

// How much of a gradient reaches the screen point uv (0..1 from the bottom-left).
float Gradient(Engine::Vector2 uv, Engine::Vector4 point, Engine::Vector4 vector, bool circular) {
    // Distances are in screen fractions, not pixels, so a circular gradient is stretched along the
    // longer side of a picture that is not square.
    const float dx = uv.x - point.x, dy = uv.y - point.y;
    // vector.z holds 1 / length of the vector, so t is 0 at the point and 1 one vector length
    // away. For the vector (0, 0.5), z is 2, and a pixel 0.25 above the point gets t = 0.25 * 0.5
    // * 4 = 0.5. In the linear form the max keeps everything behind the point at full strength.
    const float t = circular ? std::sqrt(dx * dx + dy * dy) * vector.z
                             : std::max(0.0f, dx * vector.x + dy * vector.y) * vector.z * vector.z;
    return Saturate(1.0f - t);
}

// The flare and the para added over the picture, each fading from its point along its vector.
void FlareParaProgram(const Engine::Material& material, Engine::PixelView source, Engine::PixelView dest) {
    const Engine::Color flare = material.GetColor(Id("_FlareColor"));
    const Engine::Color para = material.GetColor(Id("_ParaColor"));
    const Engine::Vector4 flarePoint = material.GetVector(Id("_FlarePoint"));
    const Engine::Vector4 flareVector = material.GetVector(Id("_FlareVector"));
    const Engine::Vector4 paraPoint = material.GetVector(Id("_ParaPoint"));
    const Engine::Vector4 paraVector = material.GetVector(Id("_ParaVector"));
    const bool circular = material.IsKeywordEnabled("_CIRCULAR");
    const bool debug = material.IsKeywordEnabled("_DEBUG");
    const int w = dest.width, h = dest.height;
    // The columns of a row a circular gradient can reach: beyond its radius, and two pixels more for
    // rounding, it adds nothing. A linear one, or the debug picture, takes the whole row.
    struct Span {
        int from = 0, to = 0;  // [from, to)
    };
    auto reach = [&](Engine::Vector4 point, Engine::Vector4 vector, float alpha, float v) -> Span {
        if (debug || !circular) return {0, w};
        // An empty span means the gradient adds nothing to this row. The test on z also keeps the
        // division below away from zero.
        if (alpha <= 0.0f || vector.z <= 0.0f) return {};
        const float dy = v - point.y;
        // The row already lies a full radius or more above or below the point, so no column in it
        // can be reached.
        if (std::sqrt(dy * dy) * vector.z >= 1.0f) return {};
        const float radius = 1.0f / vector.z;
        // With point.x 0.5, z 4 and a width of 200, the radius is 0.25 and the span is [48, 152).
        // The clamp leaves an empty span when the circle lies wholly beside the screen.
        const int from = static_cast<int>(std::floor((point.x - radius) * static_cast<float>(w))) - 2;
        const int to = static_cast<int>(std::ceil((point.x + radius) * static_cast<float>(w))) + 2;
        return {std::clamp(from, 0, w), std::clamp(to, 0, w)};
    };
    for (int y = 0; y < h; ++y) {
        // Pixel rows run from the top while uv starts at the bottom, so v is flipped and taken at
        // the pixel's centre: row 0 of 100 gives 0.995.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        const Span flareSpan = reach(flarePoint, flareVector, flare.a, v);
        const Span paraSpan = reach(paraPoint, paraVector, para.a, v);
        for (int x = 0; x < w; ++x) {
            const bool inFlare = x >= flareSpan.from && x < flareSpan.to;
            const bool inPara = x >= paraSpan.from && x < paraSpan.to;
            std::uint8_t* d = const_cast<std::uint8_t*>(At(dest, x, y));
            // Outside both gradients the picture stays as it is: most of the screen, every frame.
            if (!inFlare && !inPara && !source.Empty()) {
                std::memcpy(d, At(source, x, y), 4);
                continue;
            }
            const Engine::Vector2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(w), v};
            const float f = inFlare ? Gradient(uv, flarePoint, flareVector, circular) * flare.a : 0.0f;
            const float p = inPara ? Gradient(uv, paraPoint, paraVector, circular) * para.a : 0.0f;
            // Red shows the flare's strength and blue the para's, without their colours. The spans
            // cover the whole row in this mode, so the copy above is never taken.
            if (debug) {
                d[0] = ToByte(f);
                d[1] = 0;
                d[2] = ToByte(p);
                d[3] = 255;
                continue;
            }
            // Faded-out parts of a linear gradient end here, as their span is the whole row.
            if (f == 0.0f && p == 0.0f && !source.Empty()) {
                std::memcpy(d, At(source, x, y), 4);
                continue;
            }
            // Without a source the gradients are drawn over opaque black.
            const std::uint8_t* s = source.Empty() ? nullptr : At(source, x, y);
            const float r = (s ? s[0] / 255.0f : 0.0f) + flare.r * f + para.r * p;
            const float g = (s ? s[1] / 255.0f : 0.0f) + flare.g * f + para.g * p;
            const float b = (s ? s[2] / 255.0f : 0.0f) + flare.b * f + para.b * p;
            d[0] = ToByte(r);
            d[1] = ToByte(g);
            d[2] = ToByte(b);
            d[3] = s ? s[3] : 255;
        }
    }
}

Engine::Vector4 PointValue(Engine::Vector2 point) { return {point.x, point.y, 0.0f, 0.0f}; }
// The reciprocal length is computed once here instead of for each pixel: (3, 4) gives z = 0.2.
Engine::Vector4 VectorValue(Engine::Vector2 vector) {
    return {vector.x, vector.y, 1.0f / std::sqrt(vector.x * vector.x + vector.y * vector.y), 0.0f};
}

}  // namespace

namespace ScreenPassShaders {

// Both features call this from Create, so the programs are bound before a pass looks for its
// shader; the flag makes the second call a no-op.
void EnsureRegistered() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Shader::SetBlitProgram(OutlinePass::k_shaderName, &OutlineProgram);
    Engine::Shader::SetBlitProgram(FlareParaPass::k_shaderName, &FlareParaProgram);
}

}  // namespace ScreenPassShaders

ScreenCopyPass::ScreenCopyPass(Engine::RenderPassEvent passEvent, const char* profilerTag, const char* shaderName)
    : Engine::IRenderPass(passEvent), m_profilerTag(profilerTag), m_shaderName(shaderName),
      m_tempRTHandle(Id("_TempRT")) {
    ConfigureInput(Engine::PassInput::Normal);
}

// The material is made on first use and then kept, so settings written by a feature are still
// there when Execute runs. If the shader is not found the result is null, and the next call tries
// again.
Engine::Material* ScreenCopyPass::PassMaterial() {
    if (!m_material) {
        const Engine::Shader* shader = Engine::Shader::Find(m_shaderName);
        if (!shader) return nullptr;
        m_material = std::make_unique<Engine::Material>(shader, m_shaderName);
    }
    return m_material.get();
}

void ScreenCopyPass::Execute(Engine::RenderContext& context) {
    auto* material = PassMaterial();
    // Without a material nothing is recorded and the camera picture stays as it was.
    if (!material) return;
    auto& buffer = Engine::CommandBufferPool::Get(m_profilerTag);
    buffer.GetTemporaryRT(m_tempRTHandle, 0, 0);
    const auto source = Engine::RenderTargetIdentifier::CameraTarget();
    // The detour through the temporary target is needed because the outline reads neighbouring
    // pixels; writing into the picture being read would mix finished pixels into later
    // comparisons.
    buffer.Blit(source, m_tempRTHandle, material);
    buffer.Blit(m_tempRTHandle, source);
    context.ExecuteCommandBuffer(buffer);
    Engine::CommandBufferPool::Release(buffer);
}

void ScreenPassFeature::SetMaterialKeyword(Engine::Material& material, const char* keyword, bool enable) {
    // The material lives on between frames, so a keyword that is no longer wanted has to be
    // switched off explicitly.
    if (enable) {
        material.EnableKeyword(keyword);
    } else {
        material.DisableKeyword(keyword);
    }
}

OutlineRendererFeature::OutlineRendererFeature()
    : k_outlineColorId(Id("_OutlineColor")), k_outlineWidthId(Id("_OutlineWidth")),
      k_depthScaleId(Id("_DepthScale")), k_thresholdId(Id("_Threshold")) {}

void OutlineRendererFeature::Create() {
    ScreenPassShaders::EnsureRegistered();
    m_pass = std::make_shared<OutlinePass>(m_passEvent);
}

void OutlineRendererFeature::AddRenderPasses(Engine::PassQueue& queue, const Engine::Camera&) {
    // A clear outline changes no pixel: its full-screen edge search would cost a frame's time for nothing.
    if (!m_pass || (m_outlineColor.a <= 0.0f && !m_debug)) return;
    // The event and the settings are copied on each call, so changing them takes effect without
    // another Create.
    m_pass->SetEvent(m_passEvent);
    if (auto* material = m_pass->OutlineMaterial()) {
        material->SetColor(k_outlineColorId, m_outlineColor);
        material->SetFloat(k_outlineWidthId, m_outlineWidth);
        material->SetFloat(k_depthScaleId, m_depthScale);
        material->SetFloat(k_thresholdId, m_threshold);
        SetMaterialKeyword(*material, "_BLEND_MULTIPLY", m_blendMode == BlendMode::Multiply);
        SetMaterialKeyword(*material, "_DEBUG", m_debug);
    }
    queue.EnqueuePass(m_pass);
}

FlareParaRendererFeature::FlareParaRendererFeature()
    : k_flareColorId(Id("_FlareColor")), k_flarePointId(Id("_FlarePoint")), k_flareVectorId(Id("_FlareVector")),
      k_paraColorId(Id("_ParaColor")), k_paraPointId(Id("_ParaPoint")), k_paraVectorId(Id("_ParaVector")) {}

void FlareParaRendererFeature::Create() {
    ScreenPassShaders::EnsureRegistered();
    m_pass = std::make_shared<FlareParaPass>(m_passEvent);
}

void FlareParaRendererFeature::AddRenderPasses(Engine::PassQueue& queue, const Engine::Camera&) {
    if (!m_pass) return;
    m_pass->SetEvent(m_passEvent);
    if (auto* material = m_pass->OutlineMaterial()) {
        // These ids and the two keywords below must match what FlareParaProgram reads.
        material->SetColor(k_flareColorId, m_flareColor);
        material->SetColor(k_paraColorId, m_paraColor);
        material->SetVector(k_flarePointId, PointValue(m_flarePoint));
        material->SetVector(k_paraPointId, PointValue(m_paraPoint));
        material->SetVector(k_flareVectorId, VectorValue(m_flareVector));
        material->SetVector(k_paraVectorId, VectorValue(m_paraVector));
        SetMaterialKeyword(*material, "_CIRCULAR", m_decayMode == DecayMode::Circular);
        SetMaterialKeyword(*material, "_DEBUG", m_debug);
    }
    queue.EnqueuePass(m_pass);
}

// The features are made with the component and outlive disabling, so their settings are kept when
// it is enabled again.
ScreenPassVolume::ScreenPassVolume()
    : m_outline(std::make_shared<OutlineRendererFeature>()), m_flarePara(std::make_shared<FlareParaRendererFeature>()) {}

void ScreenPassVolume::OnEnable() {
    Engine::RenderPipeline::AddFeature(m_outline, m_rendererIndex);
    Engine::RenderPipeline::AddFeature(m_flarePara, m_rendererIndex);
}

void ScreenPassVolume::OnDisable() {
    // Features are removed by identity, so these must be the same objects that OnEnable added.
    Engine::RenderPipeline::RemoveFeature(*m_outline);
    Engine::RenderPipeline::RemoveFeature(*m_flarePara);
}

}  // namespace Zelt::App::Battle::Effects
