#pragma once
// The focus look of a built-in template: tints the node's image while the event system has the node
// (or, for a focus frame, the widget the frame rings) selected, so keyboard and gamepad players see
// where the focus is.

#include <array>

#include "engine/runtime/MathColor.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::UI {

// The one highlight colour of the built-in templates.
inline constexpr Engine::Color k_focusFrameColor{0.95f, 0.62f, 0.18f, 1.0f};

class FocusHighlight : public Engine::Component {
public:
    FocusHighlight(Engine::Color normal, Engine::Color focused, bool watchParent = false)
        : m_normal(normal), m_focused(focused), m_watchParent(watchParent) {}

    // The look while the watched node's widget is not interactable (a locked button); without one such
    // a widget keeps its normal look.
    void SetLockedColor(Engine::Color locked) {
        m_locked = locked;
        m_hasLocked = true;
    }

    // Tints these images instead of the node's own: the edges of a focus frame share one look, and
    // one highlight polls the focus for all of them.
    void TintImages(std::array<Engine::Ui::Image*, 4> images) {
        for (std::size_t i = 0; i < images.size(); ++i) m_tinted[i] = images[i];
        m_tintsOthers = true;
    }

    void Update() override;
    void RemapHandles(const Engine::HandleRemapper& remapper) override {
        for (auto& tinted : m_tinted) remapper.Remap(tinted);
    }

private:
    void Tint(Engine::Color color);

    std::array<Engine::Handle<Engine::Ui::Image>, 4> m_tinted{};
    bool m_tintsOthers = false;
    Engine::Color m_normal;
    Engine::Color m_focused;
    Engine::Color m_locked{};
    bool m_hasLocked = false;
    bool m_watchParent;
};

// A ring `border` thick just outside the parent's rectangle, lit while the parent has the focus. Only
// the ring: the parent's own face, whatever it leaves open, never takes the focus colour. The node
// "FocusFrame" spans the ring's outer rectangle and holds its four edges.
void AddFocusFrame(Engine::SceneNode& parent, float border, Engine::Color focused);

}  // namespace Zelt::App::UI
