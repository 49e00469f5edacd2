#include "engine/ui/Canvas.h"

#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Ui {

void Canvas::SetReferenceResolution(Vector2 resolution) {
    if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f)) {
        throw ArgumentOutOfRangeError("The reference resolution must be positive.");
    }
    m_referenceResolution = resolution;
}

float Canvas::ScaleFactor() const { return RectTransform::ScreenRect().width / m_referenceResolution.x; }

Canvas* Canvas::ParentCanvas() const {
    SceneNode* parent = GetNode().Parent();
    return parent ? parent->GetComponentInParent<Canvas>(IncludeInactive::Yes) : nullptr;
}

bool Canvas::IsRootForSorting() const { return m_overrideSorting || ParentCanvas() == nullptr; }

int Canvas::EffectiveSortingOrder() const {
    const Canvas* canvas = this;
    while (!canvas->IsRootForSorting()) canvas = canvas->ParentCanvas();
    return canvas->m_sortingOrder;
}

namespace {

// Visits the groups from the node upwards, stopping after one that ignores its parents.
template <class Fn>
void ForEachGroup(const SceneNode& node, Fn&& fn) {
    for (const SceneNode* n = &node; n; n = n->Parent()) {
        for (CanvasGroup* group : n->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            if (!fn(*group)) return;
            if (group->IgnoreParentGroups()) return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneNode& node) {
    float alpha = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneNode& node) {
    bool result = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return result = g.Interactable(); });
    return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneNode& node) {
    bool result = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return result = g.BlocksRaycasts(); });
    return result;
}

}  // namespace Zelt::Engine::Ui
