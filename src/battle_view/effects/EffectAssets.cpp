/*
 * Parses an effect's JSON into a FlatEffectLayout, once, when the asset is loaded, and wraps that
 * layout in a template whose builder fills the root node of an instance. The builder always adds a
 * particle system, used here as the clock, and the data that reports the lifetime; a sound
 * component follows only if a cue is named. Looping effects keep their parts as authored, while
 * one-shot effects get a FlatEffectLook that reads the clock in each Update and rescales and fades
 * the images. Instances share one constant layout.
 */
#include "battle_view/effects/EffectAssets.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "battle_view/effects/EffectData.h"
#include "engine/assets/Stowage.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/HtmlColor.h"

namespace Zelt::App::Battle::Effects {

namespace {

// Only null gives the fallback, and a missing key arrives here as null because the caller passes
// null as its default. A present but wrong value, such as [100] or ["a", 2], throws instead of
// being replaced silently.
Engine::Vector2 ReadVector2(const nlohmann::json& value, Engine::Vector2 fallback, const std::string& key) {
    if (value.is_null()) return fallback;
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        throw Engine::FormatError("The effect '" + key + "' has a vector that is not two numbers.");
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

// Missing keys keep their defaults, so {} is a valid half-second one-shot without parts. A key of
// the wrong type makes the JSON library throw, and the outer catch turns that into a FormatError
// that names the asset.
FlatEffectLayout FlatEffectLayout::FromJson(std::string_view text, const std::string& key) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw Engine::FormatError("The effect '" + key + "' is not valid JSON: " + e.what());
    }
    if (!json.is_object()) throw Engine::FormatError("The effect '" + key + "' must be a JSON object.");
    FlatEffectLayout layout;
    try {
        layout.duration = json.value("duration", layout.duration);
        layout.loop = json.value("loop", layout.loop);
        layout.se = json.value("se", std::string());
        layout.seDelay = json.value("seDelay", 0.0f);
        // Phase divides by the duration, and a one-shot lifetime of 0 would be read as "until the
        // node goes", so zero and negative values stop here.
        if (!(layout.duration > 0.0f)) throw Engine::FormatError("The effect '" + key + "' needs a positive duration.");
        for (const auto& part : json.value("parts", nlohmann::json::array())) {
            FlatEffectPart p;
            p.size = ReadVector2(part.value("size", nlohmann::json()), p.size, key);
            p.offset = ReadVector2(part.value("offset", nlohmann::json()), p.offset, key);
            p.rotation = part.value("rotation", 0.0f);
            p.grow = part.value("grow", 1.0f);
            p.fade = part.value("fade", true);
            const std::string color = part.value("color", std::string("#FFFFFFFF"));
            Engine::Rgba rgba;
            if (!Engine::TryParseHtmlColor(color, rgba))
                throw Engine::FormatError("The effect '" + key + "' has no colour '" + color + "'.");
            p.color = Engine::Color(rgba.r, rgba.g, rgba.b, rgba.a);
            layout.parts.push_back(p);
        }
    } catch (const nlohmann::json::exception& e) {
        throw Engine::FormatError("The effect '" + key + "' is malformed: " + e.what());
    }
    return layout;
}

EffectTemplate::EffectTemplate(std::string rootName, FlatEffectLayout layout)
    : Engine::Template(rootName,
                       [shared = std::make_shared<const FlatEffectLayout>(std::move(layout))](Engine::SceneNode& root) {
                           // The layout is captured through a shared pointer to const, so building
                           // another instance copies no parts and cannot alter those of an earlier
                           // one.
                           auto& system = root.AddComponent<Engine::ParticleSystem>();
                           system.SetDuration(shared->duration);
                           system.SetLoop(shared->loop);
                           auto& data = root.AddComponent<EffectParticleData>();
                           // No duration is set on the data itself, so its lifetime comes from the
                           // system: 0.5 for a half-second one-shot, 0 for a loop.
                           data.SetParticleSystem(&system);
                           if (!shared->se.empty()) {
                               auto& se = root.AddComponent<EffectSE>();
                               se.SetSeID(shared->se);
                               se.SetDelaySec(shared->seDelay);
                           }
                           std::vector<Engine::Handle<Engine::Ui::Image>> parts;
                           for (std::size_t i = 0; i < shared->parts.size(); ++i) {
                               const FlatEffectPart& part = shared->parts[i];
                               auto& node = Engine::SceneNode::CreateUi("Part" + std::to_string(i), &root);
                               auto& rt = *node.GetRectTransform();
                               // Anchors and pivot all sit at the centre, so an offset is measured
                               // from the middle of the root to the middle of the part.
                               rt.SetAnchorMin({0.5f, 0.5f});
                               rt.SetAnchorMax({0.5f, 0.5f});
                               rt.SetPivot({0.5f, 0.5f});
                               rt.SetAnchoredPosition(part.offset);
                               rt.SetSizeDelta(part.size);
                               node.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, part.rotation});
                               auto& image = node.AddComponent<Engine::Ui::Image>();
                               image.SetColor(part.color);
                               image.SetRaycastTarget(false);
                               parts.emplace_back(&image);
                           }
                           if (shared->loop) {
                               // A lasting effect stands still: no frame work while it is shown.
                               system.SetEnabled(false);
                           } else {
                               // The handles are in the same order as the layout's parts; Update
                               // pairs the two lists by index.
                               root.AddComponent<FlatEffectLook>().Setup(system, shared, std::move(parts));
                           }
                       }) {}

void FlatEffectLook::Setup(Engine::ParticleSystem& system, std::shared_ptr<const FlatEffectLayout> layout,
                           std::vector<Engine::Handle<Engine::Ui::Image>> parts) {
    m_system = &system;
    m_layout = std::move(layout);
    m_parts = std::move(parts);
}

float FlatEffectLook::Phase() const {
    const auto* system = m_system.Get();
    if (!system || !m_layout) return 0.0f;
    // The clamp holds the end state once the clock passes the duration: 0.2 s of 0.5 s gives 0.4,
    // and 0.7 s gives 1.
    return std::clamp(system->Time() / m_layout->duration, 0.0f, 1.0f);
}

void FlatEffectLook::Update() {
    if (!m_layout) return;
    const float t = Phase();
    for (std::size_t i = 0; i < m_parts.size() && i < m_layout->parts.size(); ++i) {
        auto* image = m_parts[i].Get();
        if (!image) continue;
        const FlatEffectPart& part = m_layout->parts[i];
        // With grow 1.5 and t 0.4 the scale is 1.2, and a fading part keeps 0.6 of its alpha. Both
        // start from the authored values each time, so nothing accumulates between frames.
        const float scale = 1.0f + (part.grow - 1.0f) * t;
        image->GetTransform().SetLocalScale({scale, scale, 1.0f});
        Engine::Color color = part.color;
        if (part.fade) color.a *= 1.0f - t;
        image->SetColor(color);
    }
}

namespace EffectAssets {

void EnsureRegistered() {
    // The catalogue itself is asked, not a local flag, so a reset catalogue gets the type again.
    if (!Engine::Stowage::TypeName<EffectTemplate>().empty()) return;
    Engine::Stowage::RegisterType<EffectTemplate>(k_typeName, [](const Engine::AssetSource& s) {
        auto layout = FlatEffectLayout::FromJson({reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()}, s.key);
        return std::make_shared<EffectTemplate>(s.key, std::move(layout));
    });
}

}  // namespace EffectAssets

}  // namespace Zelt::App::Battle::Effects
