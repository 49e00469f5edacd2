#pragma once
// The flat effect assets: catalogue entries of type "Effect", each a JSON file that describes a
// template: its lifetime and loop, its sound cue, and the coloured parts drawn at the node it hangs
// on, which grow and fade over a one-shot effect's life:
//   {"duration": 0.5, "loop": false, "se": "se_name", "seDelay": 0,
//    "parts": [{"size": [w, h], "color": "#RRGGBBAA", "offset": [x, y], "rotation": 45, "grow": 1.5,
//               "fade": true}]}
// Broken content: FormatError when the asset is loaded.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"

namespace Zelt::Engine {
class ParticleSystem;
}

namespace Zelt::App::Battle::Effects {

struct FlatEffectPart {
    Engine::Vector2 size{120.0f, 120.0f};
    Engine::Color color = Engine::Color::White();
    Engine::Vector2 offset;
    float rotation = 0.0f;
    float grow = 1.0f;
    bool fade = true;
};

struct FlatEffectLayout {
    float duration = 0.5f;
    bool loop = false;
    std::string se;
    float seDelay = 0.0f;
    std::vector<FlatEffectPart> parts;

    static FlatEffectLayout FromJson(std::string_view text, const std::string& key);
};

class EffectTemplate final : public Engine::Template {
public:
    EffectTemplate(std::string rootName, FlatEffectLayout layout);
};

// The look of a one-shot effect over its particle system's cycle: parts grow and fade.
class FlatEffectLook final : public Engine::Component {
public:
    void Setup(Engine::ParticleSystem& system, std::shared_ptr<const FlatEffectLayout> layout,
               std::vector<Engine::Handle<Engine::Ui::Image>> parts);
    // 0 at the start of the cycle, 1 at its end.
    float Phase() const;

protected:
    void Update() override;

private:
    Engine::Handle<Engine::ParticleSystem> m_system;
    std::shared_ptr<const FlatEffectLayout> m_layout;
    std::vector<Engine::Handle<Engine::Ui::Image>> m_parts;
};

namespace EffectAssets {
inline constexpr const char* k_typeName = "Effect";
// Registers the "Effect" catalogue type once (again after the catalogue is reset).
void EnsureRegistered();
}  // namespace EffectAssets

}  // namespace Zelt::App::Battle::Effects
