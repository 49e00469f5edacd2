#pragma once
// Shader: a name materials draw with, interned for the process. Nothing compiles or runs: the software
// renderer only honours a material's main colour and texture. Property names turn into stable ids.

#include <string>
#include <string_view>

namespace Zelt::Engine {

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

private:
    friend struct ShaderRegistryAccess;
    explicit Shader(std::string name) : m_name(std::move(name)) {}

    std::string m_name;
};

}  // namespace Zelt::Engine
