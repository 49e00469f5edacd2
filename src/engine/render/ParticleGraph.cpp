/*
 * Turns a graph's JSON text into a checked list of typed properties, and keeps the values that a
 * component sets on them. A property's type is the index of the variant alternative its default
 * holds; the type names, the enum and the variant share one order, so an index from one fits the
 * others. FromJson maps a type name to such an index, builds an empty default of that alternative
 * and lets ReadDefault replace it. On the component, SetValue and Value first check name and index
 * against the asset, so m_values holds only entries the current asset exposes with that type.
 */
#include "engine/render/ParticleGraph.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

// Entry i names both enumerator i and variant alternative i, so a new type has to go in at the
// same place in all three. The array's size follows the variant: a name too few still compiles and
// leaves an empty string at the end.
constexpr std::array<std::string_view, std::variant_size_v<ParticleGraphValue>> kTypeNames = {
    "int", "uint", "float", "bool", "Vector2", "Vector3", "Vector4", "Matrix4", "AnimationCurve", "Gradient",
    "GraphicsBuffer", "Mesh", "SkinnedRenderer", "Texture",
};

// A value of the alternative `index`, default-constructed.
template <std::size_t I = 0>
ParticleGraphValue DefaultOf(std::size_t index) {
    // The alternatives are unrolled at compile time, the comparison runs at run time: index 2
    // fails against 0 and 1 and is answered by the instance with I = 2, a float 0. The last
    // alternative is returned without a comparison, so the index must be in range.
    if constexpr (I + 1 < std::variant_size_v<ParticleGraphValue>) {
        if (index != I) return DefaultOf<I + 1>(index);
    }
    return ParticleGraphValue(std::in_place_index<I>);
}

// The length is checked before anything is read, so callers may index the result up to count - 1.
// Integers in the array are accepted and converted to float.
std::vector<float> Numbers(const nlohmann::json& value, std::size_t count, const std::string& where) {
    if (!value.is_array() || value.size() != count) {
        throw FormatError(where + " needs an array of " + std::to_string(count) + " numbers.");
    }
    std::vector<float> out;
    for (const auto& n : value) {
        if (!n.is_number()) throw FormatError(where + " needs an array of " + std::to_string(count) + " numbers.");
        out.push_back(n.get<float>());
    }
    return out;
}

ParticleGraphValue ReadDefault(ParticleGraphPropertyType type, const nlohmann::json& value, const std::string& where) {
    using T = ParticleGraphPropertyType;
    switch (type) {
        case T::Int:
            // A literal such as 2.0 is parsed as a floating number and refused. The range is
            // tested on 64 bits, before narrowing: 2147483648 is one above INT32_MAX and throws.
            if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN || value.get<std::int64_t>() > INT32_MAX) {
                throw FormatError(where + " needs a 32-bit integer default.");
            }
            return value.get<std::int32_t>();
        case T::UInt:
            // Parsed text stores non-negative integers as unsigned, so the first test turns away
            // -1 as well as 2.0; 4294967296 then fails the range test.
            if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX) {
                throw FormatError(where + " needs an unsigned 32-bit integer default.");
            }
            return value.get<std::uint32_t>();
        case T::Float:
            if (!value.is_number()) throw FormatError(where + " needs a numeric default.");
            return value.get<float>();
        case T::Bool:
            if (!value.is_boolean()) throw FormatError(where + " needs a boolean default.");
            return value.get<bool>();
        case T::Vector2: {
            const auto v = Numbers(value, 2, where);
            return Vector2{v[0], v[1]};
        }
        case T::Vector3: {
            const auto v = Numbers(value, 3, where);
            return Vector3{v[0], v[1], v[2]};
        }
        case T::Vector4: {
            const auto v = Numbers(value, 4, where);
            return Vector4{v[0], v[1], v[2], v[3]};
        }
        case T::Matrix4: {
            const auto v = Numbers(value, 16, where);
            Matrix4 m;
            for (int row = 0; row < 4; ++row) {
                // For example, v[6] lands in row 1, column 2.
                for (int col = 0; col < 4; ++col) m(row, col) = v[static_cast<std::size_t>(row * 4 + col)];
            }
            return m;
        }
        case T::AnimationCurve:
            try {
                return AnimationCurve::FromJson(value);
            } catch (const FormatError& e) {
                // The nested parser sees only the value, so the graph and property are put in
                // front of its message here.
                throw FormatError(where + ": " + e.what());
            }
        case T::Gradient:
            try {
                return Gradient::FromJson(value);
            } catch (const FormatError& e) {
                throw FormatError(where + ": " + e.what());
            }
        // The four reference types end here. Even "default": null is refused for them, because
        // FromJson calls this whenever the key is present.
        default:
            throw FormatError(where + " is a reference and takes no default.");
    }
}

}  // namespace

// There is no range check: the type must be one of the declared enumerators.
std::string_view ParticleGraphTypeName(ParticleGraphPropertyType type) { return kTypeNames[static_cast<std::size_t>(type)]; }

ParticleGraphAsset::ParticleGraphAsset(std::string name, std::vector<ParticleGraphProperty> properties)
    : m_name(std::move(name)), m_properties(std::move(properties)) {
    // The views point into the strings of m_properties, which does not change while the set lives.
    std::set<std::string_view> seen;
    for (const auto& p : m_properties) {
        if (!seen.insert(p.name).second) throw ArgumentError("The particle graph exposes '" + p.name + "' twice.");
    }
}

// The asset is built only after every property has passed. A missing name or property list is
// accepted: {} gives an unnamed graph that exposes nothing.
std::shared_ptr<ParticleGraphAsset> ParticleGraphAsset::FromJson(std::string_view text, const std::string& key) {
    const std::string what = "The particle graph '" + key + "'";
    std::string error;
    auto json = Json::Parse(text, error);
    if (!json) throw FormatError(what + " is no valid JSON: " + error);
    if (!json->is_object()) throw FormatError(what + " is no JSON object.");
    std::string name;
    if (auto it = json->find("name"); it != json->end()) {
        if (!it->is_string()) throw FormatError(what + " has a \"name\" that is no text.");
        name = it->get<std::string>();
    }
    std::vector<ParticleGraphProperty> properties;
    if (auto it = json->find("properties"); it != json->end()) {
        if (!it->is_array()) throw FormatError(what + " has \"properties\" that are no array.");
        for (const auto& entry : *it) {
            // The order of the tests matters: a const JSON object may be indexed only with a key
            // it contains, so contains() has to come before each lookup.
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("type") ||
                !entry["type"].is_string()) {
                throw FormatError(what + " has a property without a text \"name\" and \"type\".");
            }
            const std::string propertyName = entry["name"].get<std::string>();
            const std::string typeName = entry["type"].get<std::string>();
            const std::string where = what + "'s property '" + propertyName + "'";
            const auto found = std::find(kTypeNames.begin(), kTypeNames.end(), typeName);
            if (found == kTypeNames.end()) throw FormatError(where + " has the unknown type \"" + typeName + "\".");
            const auto index = static_cast<std::size_t>(found - kTypeNames.begin());
            // This fixes the type before any default is read, and ReadDefault picks its case from
            // it through Type(). "Vector3" is index 5, so without a "default" the property is
            // still a Vector3.
            ParticleGraphProperty property{propertyName, DefaultOf(index)};
            if (auto d = entry.find("default"); d != entry.end()) {
                // What the JSON library itself throws while a value is read is turned into a
                // FormatError that names the property.
                try {
                    property.defaultValue = ReadDefault(property.Type(), *d, where);
                } catch (const nlohmann::json::exception& e) {
                    throw FormatError(where + " has a broken default: " + e.what());
                }
            }
            // The constructor refuses duplicates too, but with an ArgumentError that lacks the
            // key; checking here keeps it a format error.
            if (std::any_of(properties.begin(), properties.end(), [&](const auto& p) { return p.name == propertyName; })) {
                throw FormatError(what + " exposes '" + propertyName + "' twice.");
            }
            properties.push_back(std::move(property));
        }
    }
    return std::make_shared<ParticleGraphAsset>(std::move(name), std::move(properties));
}

// Worked out on each call, as the constructor is not given the key. Only the last extension goes:
// "fx/arc.v2.json" gives "arc.v2".
std::string ParticleGraphAsset::Name() const {
    if (!m_name.empty()) return m_name;
    return std::filesystem::path(Key()).stem().string();
}

// The pointer leads into m_properties and is good only as long as the asset lives.
const ParticleGraphProperty* ParticleGraphAsset::Find(std::string_view name) const {
    for (const auto& p : m_properties) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

namespace ParticleAssets {

void EnsureRegistered() {
    if (!Stowage::TypeName<ParticleGraphAsset>().empty()) return;
    try {
        Stowage::RegisterType<ParticleGraphAsset>("ParticleGraph", [](const AssetSource& s) {
            return ParticleGraphAsset::FromJson({reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()}, s.key);
        });
    } catch (const DuplicateKeyError& e) {
        // The static flag limits the warning to one per process, however often the registration is
        // refused.
        static bool logged = false;
        if (!std::exchange(logged, true)) Log::Warning(std::string("Render: ") + e.what());
    }
}

}  // namespace ParticleAssets

// m_playing is not copied: a copy starts with false until OnEnable or Play sets it. The asset is
// shared, the list of values is the copy's own.
ParticleGraph::ParticleGraph(const ParticleGraph& other) : Component(other), m_asset(other.m_asset), m_values(other.m_values) {}

void ParticleGraph::SetAsset(std::shared_ptr<const ParticleGraphAsset> asset) {
    m_asset = std::move(asset);
    // Held values were checked against the old asset only. If a float stayed under a name that the
    // new asset exposes as int, std::get in Get would throw. Setting the same asset again clears
    // them too.
    m_values.clear();
}

const ParticleGraphProperty* ParticleGraph::Exposed(std::string_view name) const {
    return m_asset ? m_asset->Find(name) : nullptr;
}

// One message covers three cases: no asset, an unknown name, and a name exposed with another type.
// typeIndex is the type asked for, not the one exposed.
void ParticleGraph::WarnNotExposed(std::string_view name, std::size_t typeIndex) const {
    const std::string graph = m_asset ? "'" + m_asset->Name() + "'" : "without an asset";
    Log::Warning("ParticleGraph: the graph " + graph + " exposes no " + std::string(kTypeNames[typeIndex]) +
                 " property '" + std::string(name) + "'.");
}

void ParticleGraph::SetValue(std::string_view name, ParticleGraphValue value) {
    const ParticleGraphProperty* p = Exposed(name);
    // The types must match exactly, with no conversion: an int set on a float property is warned
    // about and dropped.
    if (!p || p->defaultValue.index() != value.index()) {
        WarnNotExposed(name, value.index());
        return;
    }
    // Overwriting in place keeps each name at most once in the list; Value returns the first match
    // and relies on that.
    for (auto& [key, held] : m_values) {
        if (key == name) {
            held = std::move(value);
            return;
        }
    }
    m_values.emplace_back(std::string(name), std::move(value));
}

// The index check here is what lets Get call std::get<T> without a test of its own. The pointer
// leads into m_values or the asset, so a later SetValue or SetAsset can invalidate it; Get copies
// the value at once.
const ParticleGraphValue* ParticleGraph::Value(std::string_view name, std::size_t typeIndex) const {
    const ParticleGraphProperty* p = Exposed(name);
    if (!p || p->defaultValue.index() != typeIndex) {
        WarnNotExposed(name, typeIndex);
        return nullptr;
    }
    for (const auto& [key, held] : m_values) {
        if (key == name) return &held;
    }
    return &p->defaultValue;
}

}  // namespace Zelt::Engine
