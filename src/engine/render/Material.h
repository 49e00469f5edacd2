#pragma once
// Material: a shader, typed properties and keywords. Only the main colour and main texture change
// pixels; every other property and keyword is recorded for the code that reads it back. A copy is an
// instance of its own ("<name> (Instance)", no catalogue key) that changes independently.
//
// Catalogue type "Material", JSON:
//   {"name": "...", "shader": "Sprites/Default", "keywords": ["_A", ...],
//    "properties": {"_Color": "#RRGGBBAA" | {"r", "g", "b", "a"}, "_MainTex": "texture key" | null,
//                   "_Cull": 2 (an integer literal: int), "_Amount": 0.5 (float),
//                   "_Range": [x, y, z, w] (vector), "_Matrix": [16 numbers, column by column]}}
// The shader name is registered when read; the name defaults to the catalogue key.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/PropertyBlock.h"

namespace Zelt::Engine {

class Shader;

class Material : public Asset, public MaterialPropertySet {
public:
    // No shader: ArgumentError.
    explicit Material(const Shader* shader, std::string name = {});
    // An instance: same shader, properties and keywords, named "<name> (Instance)".
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    // Malformed JSON, no shader or a property of no known form: FormatError naming the place.
    static std::shared_ptr<Material> FromJson(std::string_view text, const std::string& name);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const Shader* GetShader() const { return m_shader; }
    // No shader: ArgumentError.
    void SetShader(const Shader* shader);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // Enabled keywords in the order they were first enabled.
    const std::vector<std::string>& ShaderKeywords() const { return m_keywords; }

    // "_Color", else "_BaseColor", else white.
    Color MainColor() const;
    // "_MainTex", else "_BaseMap" (the first of them that is set); nullptr when neither holds a texture.
    std::shared_ptr<Texture> MainTexture() const;
    // The main texture property's catalogue key (same order); empty when none.
    std::string MainTextureKey() const;
    // Sets "_MainTex".
    void SetMainTexture(std::shared_ptr<Texture> texture);

    static int ColorId();
    static int BaseColorId();
    static int MainTexId();
    static int BaseMapId();

private:
    const Shader* m_shader = nullptr;
    std::string m_name;
    std::vector<std::string> m_keywords;
};

}  // namespace Zelt::Engine
