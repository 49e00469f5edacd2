#pragma once
// DisabledLook: a control that cannot be used is drawn faded, so that the player sees it before trying
// it; a usable one is drawn as it is.

namespace Zelt::Engine {
class SceneNode;
}

namespace Zelt::App::UI::DisabledLook {

inline constexpr float k_disabledAlpha = 0.4f;

void Apply(Engine::SceneNode& control, bool usable);

}  // namespace Zelt::App::UI::DisabledLook
