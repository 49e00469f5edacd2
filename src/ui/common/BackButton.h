#pragma once
// The on-screen way back of a screen whose Cancel leaves it: a click goes out as the cancel command,
// which the screen's Cancel handler takes like the key (InputActionGroup::CancelOnStarted), so the
// mouse leaves by the same path as Escape or the pad's back button. It stays out of the focus groups:
// the keys and the pad never land on it.

#include "engine/runtime/MathVector.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Selectable.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::UI {

class BackButton : public Engine::Component {
public:
    // Publishes the cancel command on each click of button.
    void Bind(Engine::Ui::Button& button);
    Engine::Ui::Button* CachedButton() const { return m_button.Get(); }

protected:
    void OnDestroy() override { m_click.Dispose(); }

private:
    Engine::Handle<Engine::Ui::Button> m_button;
    Engine::Connection m_click;
};

// The top-right corner of a home screen, just where a run's menu button would sit: the saving mark
// keeps clear of that place (wider, it covered the button while the screen saved).
inline constexpr Engine::Vector2 k_backButtonPosition = TemplateLayout::k_menuButtonPosition;
inline constexpr Engine::Vector2 k_backButtonSize = TemplateLayout::k_menuButtonSize;

// A "Back" plate under parent (a canvas's child), its caption following the language.
BackButton& MakeBackButton(Engine::SceneNode& parent, Engine::Vector2 position = k_backButtonPosition);

}  // namespace Zelt::App::UI
