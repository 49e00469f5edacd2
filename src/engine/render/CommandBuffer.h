#pragma once
// CommandBuffer: what a render pass records to run on its camera's targets, executed in order by
// RenderContext::ExecuteCommandBuffer. CommandBufferPool lends buffers so passes need not make one a frame.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render/RenderTarget.h"

namespace Zelt::Engine {

class Material;
class Texture;

class CommandBuffer {
public:
    // A width or height that is not positive takes the camera target's.
    struct GetTemporaryCommand {
        int id = 0;
        int width = 0;
        int height = 0;
    };
    struct ReleaseTemporaryCommand {
        int id = 0;
    };
    // Copies source into dest, scaled to fit (nearest). Through a material: multiplied by its colour, and
    // an empty source (None) samples its main texture instead.
    struct BlitCommand {
        RenderTargetIdentifier source;
        RenderTargetIdentifier dest;
        const Material* material = nullptr;
    };
    struct SetGlobalTextureCommand {
        std::string name;
        std::shared_ptr<Texture> texture;
    };
    struct SetGlobalFloatCommand {
        std::string name;
        float value = 0.0f;
    };
    using Command = std::variant<GetTemporaryCommand, ReleaseTemporaryCommand, BlitCommand, SetGlobalTextureCommand,
                                 SetGlobalFloatCommand>;

    explicit CommandBuffer(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::vector<Command>& Commands() const { return m_commands; }
    void Clear() { m_commands.clear(); }

    void GetTemporaryRT(int id, int width, int height) { m_commands.emplace_back(GetTemporaryCommand{id, width, height}); }
    void ReleaseTemporaryRT(int id) { m_commands.emplace_back(ReleaseTemporaryCommand{id}); }
    // The material must outlive the buffer's execution.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, const Material* material = nullptr) {
        m_commands.emplace_back(BlitCommand{source, dest, material});
    }
    void SetGlobalTexture(std::string name, std::shared_ptr<Texture> texture) {
        m_commands.emplace_back(SetGlobalTextureCommand{std::move(name), std::move(texture)});
    }
    void SetGlobalFloat(std::string name, float value) { m_commands.emplace_back(SetGlobalFloatCommand{std::move(name), value}); }

private:
    std::string m_name;
    std::vector<Command> m_commands;
};

class CommandBufferPool {
public:
    // The buffer returned last (else a new one), cleared and named `name`; held until Release.
    static CommandBuffer& Get(std::string name = {});
    // A buffer that is not lent out: InvalidOperationError.
    static void Release(CommandBuffer& buffer);
    static int CountAll();
    static int CountInactive();
    // Forgets every buffer (tests).
    static void Reset();
};

}  // namespace Zelt::Engine
