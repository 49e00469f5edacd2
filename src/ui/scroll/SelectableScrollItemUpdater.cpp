/*
 * Searches a chain of focusable widgets for one whose corners pass the caller's test, and ties an
 * updater to a subscription on the scroll area's changes. The search uses the area's content node
 * as its boundary.
 */
#include "ui/scroll/SelectableScrollItemUpdater.h"

#include <memory>
#include <set>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::UI {

using namespace Engine;

Subscription SelectableScrollItemUpdater::UpdateSelectScrollItem(SelectableUIGroup& group, Ui::ScrollRect& scrollArea) {
    // The handler's shared pointer keeps the updater alive after this call returns.
    auto updater = std::make_shared<SelectableScrollItemUpdater>(group, scrollArea);
    return scrollArea.OnValueChanged().Pairwise().Subscribe([updater](const Pair<Vector2>&) {});
}

SelectableUIBase* SelectableScrollItemUpdater::FindInBoundsItem(
    SelectableUIBase* start, const std::function<SelectableUIBase*(SelectableUIBase*)>& next,
    const std::function<bool(const Corners&)>& decision) const {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area || !area->Content()) return nullptr;
    const SceneNode* content = &area->Content()->GetNode();
    std::set<SelectableUIBase*> seen;
    // The set stops the walk when links form a ring: A to B and back to A ends there with nullptr.
    for (SelectableUIBase* ui = start; ui && seen.insert(ui).second; ui = next(ui)) {
        bool under = false;
        for (const SceneNode* n = ui->GetNode().Parent(); n; n = n->Parent())
            if (n == content) under = true;
        // A widget outside the content ends the search; it is not skipped.
        if (!under) break;
        RectTransform* rect = ui->GetNode().GetRectTransform();
        if (rect && decision(rect->WorldCorners())) return ui;
    }
    return nullptr;
}

}  // namespace Zelt::App::UI
