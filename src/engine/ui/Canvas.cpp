/*
 * Keeps a registry of enabled canvases, derives a canvas's scale and sorting order, and combines
 * canvas group settings up the node tree. Sorting climbs through parent canvases until one counts
 * as a root. The group queries share one upward visitor, whose callback says whether to go on.
 */
#include "engine/ui/Canvas.h"

#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Registry.h"

namespace Zelt::Engine::Ui {

namespace {

// Never destroyed: canvases alive at exit still leave it.
Registry<Canvas>& LiveCanvases() {
    static auto* registry = new Registry<Canvas>();
    return *registry;
}

}  // namespace

Canvas::~Canvas() { LiveCanvases().Remove(*this); }

void Canvas::OnEnable() { LiveCanvases().Add(*this); }

void Canvas::OnDisable() { LiveCanvases().Remove(*this); }

void Canvas::CopyLive(std::vector<Canvas*>& out) { LiveCanvases().CopyTo(out); }

void Canvas::SetReferenceResolution(Vector2 resolution) {
    // The negated form also refuses NaN, which "<= 0" would let through. ScaleFactor divides by
    // the width.
    if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f)) {
        throw ArgumentOutOfRangeError("The reference resolution must be positive.");
    }
    m_referenceResolution = resolution;
}

// Only the width counts: a 1920 wide screen with a reference width of 960 gives 2, whatever the
// heights.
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
    bool stop = false;
    for (const SceneNode* n = &node; n && !stop; n = n->Parent()) {
        n->ForEachComponent<CanvasGroup>([&](CanvasGroup& group) {
            // The return leaves only this callback, so the flag is tested again for further groups
            // on the same node. Disabled groups neither contribute nor stop the walk.
            if (stop || !group.Enabled()) return;
            // The callback runs first, so a group that ignores its parents still contributes its
            // own value.
            stop = !fn(group) || group.IgnoreParentGroups();
        });
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneNode& node) {
    float alpha = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneNode& node) {
    bool result = true;
    // The assigned value is also the answer to the visitor, so the first group that says no
    // settles the result and ends the walk.
    ForEachGroup(node, [&](const CanvasGroup& g) { return result = g.Interactable(); });
    return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneNode& node) {
    bool result = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return result = g.BlocksRaycasts(); });
    return result;
}

}  // namespace Zelt::Engine::Ui
