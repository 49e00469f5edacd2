#pragma once
// Typed shader properties by name or id (Shader::PropertyToID), shared by Material and PropertyBlock.
// Floats and ints read as each other, colours and vectors too; an absent property reads as 0, clear
// (0, 0, 0, 0), the zero vector, the identity matrix or no texture. A texture property holds a loaded
// texture or a catalogue key the draw list loads (content names textures by key).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {

class Texture;

struct TextureProperty {
    std::shared_ptr<Texture> texture;
    std::string key;  // the catalogue key, when set by key or from a loaded texture
};

class MaterialPropertySet {
public:
    using Value = std::variant<float, int, Color, Vector4, Matrix4, TextureProperty>;

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;
    // Float or int.
    bool HasFloat(std::string_view name) const;
    bool HasFloat(int id) const;
    bool HasInt(std::string_view name) const;
    bool HasInt(int id) const;
    // Colour or vector.
    bool HasColor(std::string_view name) const;
    bool HasColor(int id) const;
    bool HasVector(std::string_view name) const { return HasColor(name); }
    bool HasVector(int id) const { return HasColor(id); }
    bool HasMatrix(std::string_view name) const;
    bool HasMatrix(int id) const;
    bool HasTexture(std::string_view name) const;
    bool HasTexture(int id) const;

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInt(std::string_view name, int value);
    void SetInt(int id, int value);
    int GetInt(std::string_view name) const;
    int GetInt(int id) const;
    void SetColor(std::string_view name, Color value);
    void SetColor(int id, Color value);
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    void SetVector(std::string_view name, Vector4 value);
    void SetVector(int id, Vector4 value);
    Vector4 GetVector(std::string_view name) const;
    Vector4 GetVector(int id) const;
    void SetMatrix(std::string_view name, const Matrix4& value);
    void SetMatrix(int id, const Matrix4& value);
    Matrix4 GetMatrix(std::string_view name) const;
    Matrix4 GetMatrix(int id) const;
    // nullptr clears the texture but keeps the (texture) property.
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    // The loaded texture set in code; nullptr for one known only by key.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    // A texture by catalogue key, loaded when drawn.
    void SetTextureKey(std::string_view name, std::string key);
    // The texture property's key; empty when none.
    std::string TextureKey(std::string_view name) const;
    std::string TextureKey(int id) const;

    // Property ids in increasing order.
    std::vector<int> PropertyIds() const;
    const Value* Find(int id) const;

protected:
    void ClearProperties() { m_values.clear(); }
    bool NoProperties() const { return m_values.empty(); }

private:
    std::map<int, Value> m_values;
};

// Per-renderer or per-slot values that override the material's when drawn, without copying it.
class PropertyBlock : public MaterialPropertySet {
public:
    void Clear() { ClearProperties(); }
    bool IsEmpty() const { return NoProperties(); }
};

}  // namespace Zelt::Engine
