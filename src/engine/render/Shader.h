#pragma once
// Shader: a name materials draw with, interned for the process. Nothing compiles: world renderers and
// canvases honour a material's main colour and texture (and the draw list's few keywords); a blit through
// a material runs its shader's blit program when one is set, else multiplies by the main colour. Property
// names turn into stable ids.

#include <functional>
#include <string>
#include <string_view>

#include "engine/render/RenderTarget.h"

namespace Zelt::Engine {

class Material;

class Shader {
public:
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    static constexpr const char* kSpritesDefault = "Sprites/Default";
    static constexpr const char* kUiDefault = "UI/Default";
    static constexpr const char* kOutlineAura = "Kiln/Zelt/ef_outline_aura_generated";

    // The shader of that name; nullptr for a name never registered (the built-ins always are).
    static const Shader* Find(std::string_view name);
    // The shader of that name, registered on first call. An empty name: ArgumentError.
    static const Shader& Register(std::string_view name);
    // A number for the property name, the same for the whole process; names are case-sensitive.
    static int PropertyToID(std::string_view name);
    // The name an id was made from; empty for an id never handed out.
    static const std::string& PropertyName(int id);

    const std::string& Name() const { return m_name; }

    // What a blit through a material of this shader does: writes every pixel of dest (never empty) from
    // source (the same size; empty when the blit has no source) and the material's properties.
    using BlitProgram = std::function<void(const Material& material, PixelView source, PixelView dest)>;
    // Registers the shader when needed; an empty program puts back the plain colour multiply.
    static void SetBlitProgram(std::string_view name, BlitProgram program);
    const BlitProgram& Program() const { return m_program; }

private:
    friend struct ShaderRegistryAccess;
    explicit Shader(std::string name) : m_name(std::move(name)) {}

    std::string m_name;
    BlitProgram m_program;
};

}  // namespace Zelt::Engine
