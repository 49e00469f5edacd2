/*
 * Fades a control through the alpha of its canvas group.
 */
#include "ui/common/DisabledLook.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::UI::DisabledLook {

void Apply(Engine::SceneNode& control, bool usable) {
    auto* group = control.GetComponent<Engine::Ui::CanvasGroup>();
    if (!group) {
        // Without a group the control is already drawn in full, so none is added just to set 1.
        if (usable) return;
        group = &control.AddComponent<Engine::Ui::CanvasGroup>();
    }
    group->SetAlpha(usable ? 1.0f : k_disabledAlpha);
}

}  // namespace Zelt::App::UI::DisabledLook
