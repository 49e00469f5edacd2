/*
 * Builds materials from JSON and answers which colour and texture count as the main ones. FromJson
 * checks the shader first, constructs the material, then feeds keywords and properties through the
 * same setters other code uses. ReadProperty picks each property's type from the form of its JSON
 * value. Failures on this path go through Fail, which throws with the name FromJson was given, so
 * a half-filled material is never returned.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <limits>

#include "engine/data/Json.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Errors.h"
#include "engine/text/HtmlColor.h"

namespace Zelt::Engine {

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw FormatError("Material '" + name + "': " + what);
}

float Number(const nlohmann::json& j, const std::string& name, const std::string& place) {
    if (!j.is_number()) Fail(name, place + " must be a number");
    return j.get<float>();
}

// The property's name plays no part in its type: 2 is stored as an int, 2.0 as a float, and
// "#FF0000" as a colour. Code that reads a property back must therefore ask for the type its JSON
// form implies.
void ReadProperty(Material& m, const std::string& name, const std::string& property, const nlohmann::json& j) {
    const std::string place = "\"" + property + "\"";
    if (j.is_null()) {
        m.SetTexture(property, nullptr);
    } else if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // A leading '#' commits the text to being a colour; a bad one fails instead of being taken
        // for a texture key. Other text, even empty, becomes a key.
        if (!text.empty() && text[0] == '#') {
            Rgba rgba;
            if (!TryParseHtmlColor(text, rgba)) Fail(name, place + " is no valid colour");
            m.SetColor(property, Color(rgba.r, rgba.g, rgba.b, rgba.a));
        } else {
            m.SetTextureKey(property, text);
        }
    } else if (j.is_number_integer()) {
        const auto value = j.get<long long>();
        // The integer branch must precede is_number(), which is true for integers as well and
        // would store them as floats.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            Fail(name, place + " is out of the integer range");
        }
        m.SetInt(property, static_cast<int>(value));
    } else if (j.is_number()) {
        m.SetFloat(property, j.get<float>());
    } else if (j.is_object()) {
        // Parts left out keep white's value: {"r": 0.5} gives (0.5, 1, 1, 1), and {} gives white.
        Color c = Color::White();
        // Checked before any part is read, so a misspelt part fails instead of quietly leaving its
        // default.
        for (const auto& [key, value] : j.items()) {
            if (key != "r" && key != "g" && key != "b" && key != "a") Fail(name, place + " has the unknown part \"" + key + "\"");
        }
        if (j.contains("r")) c.r = Number(j["r"], name, place + " \"r\"");
        if (j.contains("g")) c.g = Number(j["g"], name, place + " \"g\"");
        if (j.contains("b")) c.b = Number(j["b"], name, place + " \"b\"");
        if (j.contains("a")) c.a = Number(j["a"], name, place + " \"a\"");
        m.SetColor(property, c);
    } else if (j.is_array() && j.size() == 4) {
        m.SetVector(property, Vector4{Number(j[0], name, place), Number(j[1], name, place), Number(j[2], name, place),
                                      Number(j[3], name, place)});
    } else if (j.is_array() && j.size() == 16) {
        Matrix4 matrix;
        for (std::size_t i = 0; i < 16; ++i) matrix.m[i] = Number(j[i], name, place);
        m.SetMatrix(property, matrix);
    } else {
        Fail(name, place + " must be a colour, a texture key, a number, 4 or 16 numbers");
    }
}

}  // namespace

// Only the pointer is kept, so the shader must outlive the material.
Material::Material(const Shader* shader, std::string name) : m_shader(shader), m_name(std::move(name)) {
    if (!shader) throw ArgumentError("A material needs a shader.");
}

// Asset() on purpose: an instance is no catalogue entry.
Material::Material(const Material& other)
    : Asset(),
      MaterialPropertySet(other),
      m_shader(other.m_shader),
      m_name(other.m_name + " (Instance)"),
      m_keywords(other.m_keywords) {}

// Errors carry the name parameter even when the JSON sets another one, which keeps them traceable
// to what the caller asked for.
std::shared_ptr<Material> Material::FromJson(std::string_view text, const std::string& name) {
    std::string error;
    auto json = Json::Parse(text, error);
    if (!json) Fail(name, "no valid JSON: " + error);
    if (!json->is_object()) Fail(name, "must be a JSON object");
    const auto shader = json->find("shader");
    if (shader == json->end() || !shader->is_string() || shader->get<std::string>().empty()) {
        Fail(name, "\"shader\" must name a shader");
    }
    std::string materialName = name;
    if (auto it = json->find("name"); it != json->end()) {
        if (!it->is_string()) Fail(name, "\"name\" must be a text");
        materialName = it->get<std::string>();
    }
    // Registration happens before keywords and properties are read, so a failure in those still
    // leaves the shader registered.
    auto material = std::make_shared<Material>(&Shader::Register(shader->get<std::string>()), materialName);
    if (auto it = json->find("keywords"); it != json->end()) {
        if (!it->is_array()) Fail(name, "\"keywords\" must be a list");
        for (const auto& k : *it) {
            if (!k.is_string()) Fail(name, "a keyword must be a text");
            // Repeats collapse here: ["_A", "_B", "_A"] leaves _A, _B.
            material->EnableKeyword(k.get<std::string>());
        }
    }
    if (auto it = json->find("properties"); it != json->end()) {
        if (!it->is_object()) Fail(name, "\"properties\" must be an object");
        for (const auto& [property, value] : it->items()) ReadProperty(*material, name, property, value);
    }
    return material;
}

void Material::SetShader(const Shader* shader) {
    if (!shader) throw ArgumentError("A material needs a shader.");
    m_shader = shader;
}

void Material::EnableKeyword(std::string_view keyword) {
    // Keeps the list free of duplicates and in first-enabled order.
    if (!IsKeywordEnabled(keyword)) m_keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // Disabling a keyword that is not enabled changes nothing; enabling it again later puts it at
    // the end.
    std::erase_if(m_keywords, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(m_keywords.begin(), m_keywords.end(), keyword) != m_keywords.end();
}

int Material::ColorId() {
    // Looked up on the first call and reused afterwards, so the lookup does not run during static
    // initialisation on this function's account.
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::BaseColorId() {
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int Material::BaseMapId() {
    static const int id = Shader::PropertyToID("_BaseMap");
    return id;
}

// Presence decides, not value: a black or fully transparent _Color still wins over _BaseColor.
Color Material::MainColor() const {
    if (HasColor(ColorId())) return GetColor(ColorId());
    if (HasColor(BaseColorId())) return GetColor(BaseColorId());
    return Color::White();
}

// Unlike MainColor(), this goes by the result: a _MainTex that yields nullptr falls through to
// _BaseMap.
std::shared_ptr<Texture> Material::MainTexture() const {
    if (auto texture = GetTexture(MainTexId())) return texture;
    return GetTexture(BaseMapId());
}

std::string Material::MainTextureKey() const {
    std::string key = TextureKey(MainTexId());
    return key.empty() ? TextureKey(BaseMapId()) : key;
}

// _BaseMap is left alone, so after passing nullptr here MainTexture() can still return that one.
void Material::SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MainTexId(), std::move(texture)); }

}  // namespace Zelt::Engine
