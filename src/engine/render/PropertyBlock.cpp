/*
 * Stores shader properties in a map from id to one typed value and reads them back with a few
 * conversions. Name overloads turn the name into an id through Shader::PropertyToID, so a name and
 * its id reach the same entry. A setter replaces the whole entry, so a property has one type at a
 * time, the one set last. The typed getters look entries up through Find, which never inserts, and
 * answer a missing or unsuitable entry with a fallback instead of throwing.
 */
#include "engine/render/PropertyBlock.h"

#include <cmath>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Zelt::Engine {

namespace {

int Id(std::string_view name) { return Shader::PropertyToID(name); }

}  // namespace

// The pointer leads into the map: it stays valid while other properties are added, but not after
// ClearProperties. Setting the same id changes the value behind it.
const MaterialPropertySet::Value* MaterialPropertySet::Find(int id) const {
    auto it = m_values.find(id);
    return it == m_values.end() ? nullptr : &it->second;
}

bool MaterialPropertySet::HasProperty(std::string_view name) const { return HasProperty(Id(name)); }
bool MaterialPropertySet::HasProperty(int id) const { return Find(id) != nullptr; }

bool MaterialPropertySet::HasFloat(std::string_view name) const { return HasFloat(Id(name)); }
bool MaterialPropertySet::HasFloat(int id) const {
    const Value* v = Find(id);
    return v && (std::holds_alternative<float>(*v) || std::holds_alternative<int>(*v));
}

bool MaterialPropertySet::HasInt(std::string_view name) const { return HasInt(Id(name)); }
// Stricter than GetInt: after SetFloat(id, 2.5f) this is false, while GetInt(id) returns 2.
bool MaterialPropertySet::HasInt(int id) const {
    const Value* v = Find(id);
    return v && std::holds_alternative<int>(*v);
}

bool MaterialPropertySet::HasColor(std::string_view name) const { return HasColor(Id(name)); }
bool MaterialPropertySet::HasColor(int id) const {
    const Value* v = Find(id);
    return v && (std::holds_alternative<Color>(*v) || std::holds_alternative<Vector4>(*v));
}

bool MaterialPropertySet::HasMatrix(std::string_view name) const { return HasMatrix(Id(name)); }
bool MaterialPropertySet::HasMatrix(int id) const {
    const Value* v = Find(id);
    return v && std::holds_alternative<Matrix4>(*v);
}

bool MaterialPropertySet::HasTexture(std::string_view name) const { return HasTexture(Id(name)); }
// Tells the kind of property, not whether a texture is loaded: it is also true after
// SetTexture(id, nullptr) or SetTextureKey, when GetTexture returns nullptr.
bool MaterialPropertySet::HasTexture(int id) const {
    const Value* v = Find(id);
    return v && std::holds_alternative<TextureProperty>(*v);
}

void MaterialPropertySet::SetFloat(std::string_view name, float value) { SetFloat(Id(name), value); }
// The argument's type picks the variant alternative, so 1.0f here and 1 in SetInt are stored
// differently, and HasInt can tell them apart.
void MaterialPropertySet::SetFloat(int id, float value) { m_values[id] = value; }
float MaterialPropertySet::GetFloat(std::string_view name) const { return GetFloat(Id(name)); }
float MaterialPropertySet::GetFloat(int id) const {
    const Value* v = Find(id);
    if (!v) return 0.0f;
    if (const float* f = std::get_if<float>(v)) return *f;
    if (const int* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return 0.0f;
}

void MaterialPropertySet::SetInt(std::string_view name, int value) { SetInt(Id(name), value); }
void MaterialPropertySet::SetInt(int id, int value) { m_values[id] = value; }
int MaterialPropertySet::GetInt(std::string_view name) const { return GetInt(Id(name)); }
int MaterialPropertySet::GetInt(int id) const {
    const Value* v = Find(id);
    if (!v) return 0;
    if (const int* i = std::get_if<int>(v)) return *i;
    // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2. NaN and the infinities read as 0,
    // since converting them to int is undefined.
    if (const float* f = std::get_if<float>(v)) return std::isfinite(*f) ? static_cast<int>(*f) : 0;
    return 0;
}

void MaterialPropertySet::SetColor(std::string_view name, Color value) { SetColor(Id(name), value); }
void MaterialPropertySet::SetColor(int id, Color value) { m_values[id] = value; }
Color MaterialPropertySet::GetColor(std::string_view name) const { return GetColor(Id(name)); }
Color MaterialPropertySet::GetColor(int id) const {
    const Value* v = Find(id);
    if (!v) return Color::Clear();
    if (const Color* c = std::get_if<Color>(v)) return *c;
    // The components are passed on in order, x as r through w as a; GetVector does the reverse, so
    // either getter can read what the other's setter stored.
    if (const Vector4* q = std::get_if<Vector4>(v)) return Color(q->x, q->y, q->z, q->w);
    return Color::Clear();
}

void MaterialPropertySet::SetVector(std::string_view name, Vector4 value) { SetVector(Id(name), value); }
void MaterialPropertySet::SetVector(int id, Vector4 value) { m_values[id] = value; }
Vector4 MaterialPropertySet::GetVector(std::string_view name) const { return GetVector(Id(name)); }
Vector4 MaterialPropertySet::GetVector(int id) const {
    const Value* v = Find(id);
    if (!v) return {};
    if (const Vector4* q = std::get_if<Vector4>(v)) return *q;
    if (const Color* c = std::get_if<Color>(v)) return Vector4{c->r, c->g, c->b, c->a};
    return {};
}

void MaterialPropertySet::SetMatrix(std::string_view name, const Matrix4& value) { SetMatrix(Id(name), value); }
void MaterialPropertySet::SetMatrix(int id, const Matrix4& value) { m_values[id] = value; }
Matrix4 MaterialPropertySet::GetMatrix(std::string_view name) const { return GetMatrix(Id(name)); }
Matrix4 MaterialPropertySet::GetMatrix(int id) const {
    const Value* v = Find(id);
    // A missing entry and one of another type both leave m null. The identity is the neutral
    // fallback for a transform, where a zero matrix would collapse every point.
    if (const Matrix4* m = v ? std::get_if<Matrix4>(v) : nullptr) return *m;
    return Matrix4::Identity();
}

void MaterialPropertySet::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    SetTexture(Id(name), std::move(texture));
}
void MaterialPropertySet::SetTexture(int id, std::shared_ptr<Texture> texture) {
    // The key is taken before the texture is moved away, as the pointer is null afterwards. A null
    // texture stores an empty key, so a key set earlier by SetTextureKey is lost as well.
    std::string key = texture ? texture->Key() : std::string();
    m_values[id] = TextureProperty{std::move(texture), std::move(key)};
}
std::shared_ptr<Texture> MaterialPropertySet::GetTexture(std::string_view name) const { return GetTexture(Id(name)); }
std::shared_ptr<Texture> MaterialPropertySet::GetTexture(int id) const {
    const Value* v = Find(id);
    const TextureProperty* t = v ? std::get_if<TextureProperty>(v) : nullptr;
    return t ? t->texture : nullptr;
}

void MaterialPropertySet::SetTextureKey(std::string_view name, std::string key) {
    // The texture pointer is reset along with the key, so a new key is never paired with the
    // texture loaded before.
    m_values[Id(name)] = TextureProperty{nullptr, std::move(key)};
}
std::string MaterialPropertySet::TextureKey(std::string_view name) const { return TextureKey(Id(name)); }
std::string MaterialPropertySet::TextureKey(int id) const {
    const Value* v = Find(id);
    const TextureProperty* t = v ? std::get_if<TextureProperty>(v) : nullptr;
    return t ? t->key : std::string();
}

// The map iterates by key, which gives the increasing order without a sort. Texture properties
// cleared with nullptr are still listed.
std::vector<int> MaterialPropertySet::PropertyIds() const {
    std::vector<int> ids;
    for (const auto& [id, value] : m_values) ids.push_back(id);
    return ids;
}

}  // namespace Zelt::Engine
