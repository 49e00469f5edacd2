#pragma once
// Particle graphs, an invisible stand-in: a ParticleGraphAsset lists the properties a graph exposes (name,
// type, default), and a ParticleGraph component holds the values set on them. Nothing is simulated or
// drawn. Catalogue type "ParticleGraph":
//   {"name": "AuraArc", "properties": [{"name": "Amount", "type": "float", "default": 0.5}, ...]}
// Types: "int", "uint", "float", "bool", "Vector2", "Vector3", "Vector4" (arrays of 2 to 4 numbers),
// "Matrix4" (16 numbers, row by row), "AnimationCurve", "Gradient" (their JSON forms), and "GraphicsBuffer",
// "Mesh", "SkinnedRenderer", "Texture" (references: no default).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/assets/Asset.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {

class GraphicsBuffer;
class SkinnedRenderer;
class Texture;
struct Mesh;

enum class ParticleGraphPropertyType {
    Int, UInt, Float, Bool, Vector2, Vector3, Vector4, Matrix4, AnimationCurve, Gradient,
    GraphicsBuffer, Mesh, SkinnedRenderer, Texture,
};

// In the order of ParticleGraphPropertyType.
using ParticleGraphValue = std::variant<std::int32_t, std::uint32_t, float, bool, Vector2, Vector3, Vector4, Matrix4,
                                        AnimationCurve, Gradient, std::shared_ptr<GraphicsBuffer>,
                                        std::shared_ptr<const Mesh>, Handle<SkinnedRenderer>, std::shared_ptr<Texture>>;

namespace detail {
template <class T, std::size_t I = 0>
constexpr std::size_t ParticleGraphIndexOf() {
    if constexpr (I >= std::variant_size_v<ParticleGraphValue>) {
        return I;
    } else if constexpr (std::is_same_v<T, std::variant_alternative_t<I, ParticleGraphValue>>) {
        return I;
    } else {
        return ParticleGraphIndexOf<T, I + 1>();
    }
}
}  // namespace detail

template <class T>
concept ParticleGraphPropertyValue = detail::ParticleGraphIndexOf<T>() < std::variant_size_v<ParticleGraphValue>;

struct ParticleGraphProperty {
    std::string name;
    ParticleGraphValue defaultValue;  // its alternative is the property's type
    ParticleGraphPropertyType Type() const { return static_cast<ParticleGraphPropertyType>(defaultValue.index()); }
};

// "int", "Vector3", ...: the JSON type names.
std::string_view ParticleGraphTypeName(ParticleGraphPropertyType type);

class ParticleGraphAsset : public Asset {
public:
    // Two properties of one name: ArgumentError.
    ParticleGraphAsset(std::string name, std::vector<ParticleGraphProperty> properties);
    // Broken content: FormatError naming `key`.
    static std::shared_ptr<ParticleGraphAsset> FromJson(std::string_view text, const std::string& key);

    // The "name" given, else the key's file name without its extension.
    std::string Name() const;
    const std::vector<ParticleGraphProperty>& Properties() const { return m_properties; }
    // nullptr when the name is not exposed.
    const ParticleGraphProperty* Find(std::string_view name) const;

private:
    std::string m_name;
    std::vector<ParticleGraphProperty> m_properties;
};

namespace ParticleAssets {
// Registers "ParticleGraph" with Stowage unless it is already there (Stowage::Reset forgets it).
void EnsureRegistered();
}  // namespace ParticleAssets

class ParticleGraph : public Component {
public:
    ParticleGraph() = default;
    ParticleGraph(const ParticleGraph& other);
    ParticleGraph& operator=(const ParticleGraph&) = delete;

    const std::shared_ptr<const ParticleGraphAsset>& Asset() const { return m_asset; }
    // Values set on the previous asset are dropped.
    void SetAsset(std::shared_ptr<const ParticleGraphAsset> asset);

    // True only when the asset exposes `name` with the type T.
    template <ParticleGraphPropertyValue T>
    bool Has(std::string_view name) const {
        const ParticleGraphProperty* p = Exposed(name);
        return p && std::holds_alternative<T>(p->defaultValue);
    }
    // A name not exposed with type T is warned about and ignored.
    template <ParticleGraphPropertyValue T>
    void Set(std::string_view name, T value) {
        SetValue(name, ParticleGraphValue(std::in_place_type<T>, std::move(value)));
    }
    // The value set, else the asset's default; a name not exposed with type T: warned about, T{}.
    template <ParticleGraphPropertyValue T>
    T Get(std::string_view name) const {
        const ParticleGraphValue* v = Value(name, detail::ParticleGraphIndexOf<T>());
        return v ? std::get<T>(*v) : T{};
    }

    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    // Restarts the effect: playing, values kept.
    void Reinit() { m_playing = true; }
    bool IsPlaying() const { return m_playing; }
    int AliveParticleCount() const { return 0; }

protected:
    void OnEnable() override { m_playing = true; }
    void OnDisable() override { m_playing = false; }

private:
    const ParticleGraphProperty* Exposed(std::string_view name) const;
    void SetValue(std::string_view name, ParticleGraphValue value);
    const ParticleGraphValue* Value(std::string_view name, std::size_t typeIndex) const;
    void WarnNotExposed(std::string_view name, std::size_t typeIndex) const;

    std::shared_ptr<const ParticleGraphAsset> m_asset;
    std::vector<std::pair<std::string, ParticleGraphValue>> m_values;
    bool m_playing = false;
};

}  // namespace Zelt::Engine
