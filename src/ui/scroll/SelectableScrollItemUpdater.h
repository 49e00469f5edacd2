#pragma once
// SelectableScrollItemUpdater: the hook a screen opens with a scrolling focus list; it watches the scroll
// position and can find the first widget along a link chain whose corners satisfy a test.

#include <array>
#include <functional>

#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "engine/ui/ScrollRect.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::UI {

class SelectableScrollItemUpdater {
public:
    using Corners = std::array<Engine::Vector3, 4>;

    SelectableScrollItemUpdater(SelectableUIGroup& group, Engine::Ui::ScrollRect& scrollArea)
        : m_group(&group), m_scrollArea(&scrollArea) {}

    // Dispose the handle when the list closes.
    [[nodiscard]] static Engine::Subscription UpdateSelectScrollItem(SelectableUIGroup& group,
                                                                     Engine::Ui::ScrollRect& scrollArea);

    // Follows `next` from `start` while the widget lies under the content; the first whose world corners
    // pass `decision`, or nullptr.
    SelectableUIBase* FindInBoundsItem(SelectableUIBase* start,
                                       const std::function<SelectableUIBase*(SelectableUIBase*)>& next,
                                       const std::function<bool(const Corners&)>& decision) const;

private:
    Engine::Handle<SelectableUIGroup> m_group;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
};

}  // namespace Zelt::App::UI
