#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Ui {

PointerInput& PointerInput::Instance() {
    static PointerInput input;
    return input;
}

void PointerInput::EndFrame() {
    m_pressed = {};
    m_released = {};
    m_scroll = {};
}

EventSystem& EventSystem::Instance() {
    static EventSystem system;
    return system;
}

Signal<SceneNode*>& EventSystem::OnSelectedChanged() {
    static Signal<SceneNode*> changed;
    return changed;
}

void EventSystem::SetSelected(SceneNode* node, bool fromPointer) {
    if (m_selecting) {
        Log::Error("SetSelected was called while a selection was being changed.");
        return;
    }
    if (node == m_selected.Get()) return;
    m_selecting = true;
    SelectionEvent e{fromPointer};
    SceneNode* old = m_selected.Get();
    try {
        // The old node already sees the new selection when it hears of its loss.
        m_selected = node;
        Events::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
        Events::Execute<ISelectHandler>(node, [&](ISelectHandler& h) { h.OnSelect(e); });
    } catch (...) {
        m_selecting = false;
        throw;
    }
    m_selecting = false;
    OnSelectedChanged().Invoke(m_selected.Get());
}

namespace {

// Per pointer button, the widgets among the pressed node's click handlers that did not take input when
// the press began: its release is no click for them. A window that opens under a held press, or whose
// buttons wait to take input, never hears that press's release as a click. Reused: a press allocates
// nothing once the lists have grown.
std::array<std::vector<Handle<Selectable>>, 3> g_lockedAtPress;

void NoteLockedWidgets(std::vector<Handle<Selectable>>& locked, SceneNode* node) {
    locked.clear();
    if (!node) return;
    node->ForEachComponent<IPointerClickHandler>([&](IPointerClickHandler& handler) {
        if (auto* widget = dynamic_cast<Selectable*>(&handler); widget && !widget->IsInteractable()) locked.emplace_back(widget);
    });
}

bool IsLocked(const std::vector<Handle<Selectable>>& locked, IPointerClickHandler& handler) {
    const auto* widget = dynamic_cast<Selectable*>(&handler);
    return widget && std::any_of(locked.begin(), locked.end(), [&](const Handle<Selectable>& h) { return h.Get() == widget; });
}

// A node with a selection handler takes the selection on a press unless none of its widgets both takes
// input and selects on a press.
bool TakesSelection(SceneNode* node) {
    if (!node) return false;
    bool widget = false;
    bool open = false;
    node->ForEachComponent<Selectable>([&](Selectable& s) {
        widget = true;
        open = open || (s.IsInteractable() && s.SelectsOnPress());
    });
    return !widget || open;
}

void CollectTargets(SceneNode& node, int order, Vector2 screen, std::vector<RaycastHit>& out) {
    if (!node.ActiveInHierarchy()) return;
    node.ForEachComponent<Canvas>([&](Canvas& canvas) {
        if (canvas.Enabled()) order = canvas.EffectiveSortingOrder();
    });
    node.ForEachComponent<Graphic>([&](Graphic& g) {
        if (!g.Enabled() || !g.RaycastTarget()) return;
        if (!CanvasGroup::EffectiveBlocksRaycasts(node)) return;
        if (g.IsRaycastHit(screen)) out.push_back({&g, &node, order});
    });
    Transform& transform = node.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) CollectTargets(transform.GetChild(i).GetNode(), order, screen, out);
}

}  // namespace

std::vector<RaycastHit> EventSystem::HitTestAll(Vector2 screen) const {
    std::vector<RaycastHit> hits;
    HitTest(screen, hits);
    return hits;
}

void EventSystem::HitTest(Vector2 screen, std::vector<RaycastHit>& hits) const {
    hits.clear();
    // A copy: the buffer is taken for the walk, so a nested hit test gets its own.
    std::vector<Canvas*> canvases = std::move(m_canvasScratch);
    Canvas::CopyLive(canvases);
    for (Canvas* canvas : canvases) {
        if (!canvas->Enabled() || canvas->ParentCanvas()) continue;
        CollectTargets(canvas->GetNode(), canvas->SortingOrder(), screen, hits);
    }
    m_canvasScratch = std::move(canvases);
    // Drawn by sorting order, then pre-order: the last drawn is on top.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.sortingOrder < b.sortingOrder; });
    std::reverse(hits.begin(), hits.end());
}

void EventSystem::Submit() {
    SelectionEvent e;
    Events::Execute<ISubmitHandler>(m_selected.Get(), [&](ISubmitHandler& h) { h.OnSubmit(e); });
}

void EventSystem::Cancel() {
    SelectionEvent e;
    Events::Execute<ICancelHandler>(m_selected.Get(), [&](ICancelHandler& h) { h.OnCancel(e); });
}

void EventSystem::Navigate(MoveDirection direction) {
    if (direction == MoveDirection::None) return;
    MoveEvent e{direction};
    Events::Execute<IMoveHandler>(m_selected.Get(), [&](IMoveHandler& h) { h.OnMove(e); });
}

void EventSystem::UpdateHover(SceneNode* hit, PointerEvent& e) {
    // The old chain moves aside and the new one is built in place: both buffers are kept.
    m_hoverOld.clear();
    m_hoverOld.swap(m_hovered);
    for (SceneNode* n = hit; n; n = n->Parent()) m_hovered.emplace_back(n);
    const auto contains = [](const std::vector<Handle<SceneNode>>& list, SceneNode* n) {
        return std::any_of(list.begin(), list.end(), [&](const Handle<SceneNode>& h) { return h.Get() == n; });
    };
    bool same = m_hoverOld.size() == m_hovered.size();
    for (std::size_t i = 0; same && i < m_hovered.size(); ++i) same = m_hoverOld[i].Get() == m_hovered[i].Get();
    if (same) {
        // A node that slid under a resting pointer hears of the pointer once it moves on it. Walked by
        // index: a handler may change the chain.
        if (!e.moved) return;
        for (std::size_t i = 0; i < m_hovered.size(); ++i) {
            SceneNode* n = m_hovered[i].Get();
            if (n) Events::Execute<IPointerMoveHandler>(n, [&](auto& x) { x.OnPointerMove(e); });
        }
        return;
    }
    // Handlers may change the lists (a reset): they walk copies, made only when the hover changes.
    const std::vector<Handle<SceneNode>> old = m_hoverOld;
    const std::vector<Handle<SceneNode>> chain = m_hovered;
    for (const Handle<SceneNode>& h : old) {
        SceneNode* n = h.Get();
        if (n && !contains(chain, n)) Events::Execute<IPointerExitHandler>(n, [&](auto& x) { x.OnPointerExit(e); });
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SceneNode* n = it->Get();
        if (n && !contains(old, n)) Events::Execute<IPointerEnterHandler>(n, [&](auto& x) { x.OnPointerEnter(e); });
    }
}

void EventSystem::ProcessButton(PointerButton button, SceneNode* hit, Vector2 position, Vector2 delta) {
    const PointerInput& input = PointerInput::Instance();
    ButtonState& state = m_buttons[static_cast<std::size_t>(button)];
    PointerEvent e;
    e.button = button;
    e.position = position;
    e.delta = delta;
    e.pointerEnter = hit;

    if (input.PressedThisFrame(button) && !state.down) {
        state = ButtonState{};
        state.down = true;
        state.pressPosition = position;
        e.pressPosition = position;
        SceneNode* click = Events::FindHandler<IPointerClickHandler>(hit);
        NoteLockedWidgets(g_lockedAtPress[static_cast<std::size_t>(button)], click);
        // A press on another selectable clears the selection, which that selectable then takes itself. A
        // press on nothing that could take it (a gap between buttons, a locked button, a button that does
        // not select on a press) is no choice: the keys go on from what they had.
        if (SceneNode* taker = Events::FindHandler<ISelectHandler>(hit); !TakesSelection(taker)) {
            Events::Execute<IPointerPressAwayHandler>(m_selected.Get(), [&](auto& h) { h.OnPointerPressAway(e); });
        } else if (taker != m_selected.Get()) {
            SetSelected(nullptr, true);
        }
        SceneNode* press = Events::ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(e); });
        state.press = press ? press : click;
        state.click = click;
        if (button == PointerButton::Left) state.drag = Events::FindHandler<IDragHandler>(hit);
    }
    e.pressPosition = state.pressPosition;
    e.pointerPress = state.press;

    if (state.down && state.drag) {
        const Vector2 moved = position - state.pressPosition;
        if (!state.dragging && moved.SqrMagnitude() >= kDragThreshold * kDragThreshold) {
            state.dragging = true;
            e.dragging = true;
            Events::Execute<IBeginDragHandler>(state.drag.Get(), [&](auto& h) { h.OnBeginDrag(e); });
            // Dragging something else than what took the press cancels the press.
            if (state.press.Get() != state.drag.Get()) {
                Events::Execute<IPointerUpHandler>(state.press.Get(), [&](auto& h) { h.OnPointerUp(e); });
                state.press = nullptr;
                state.click = nullptr;
                e.pointerPress = nullptr;
            }
            Events::Execute<IDragHandler>(state.drag.Get(), [&](auto& h) { h.OnDrag(e); });
        } else if (state.dragging && !(delta == Vector2::Zero())) {
            e.dragging = true;
            Events::Execute<IDragHandler>(state.drag.Get(), [&](auto& h) { h.OnDrag(e); });
        }
    }

    if (input.ReleasedThisFrame(button) && state.down) {
        e.dragging = state.dragging;
        Events::Execute<IPointerUpHandler>(state.press.Get(), [&](auto& h) { h.OnPointerUp(e); });
        SceneNode* click = state.click.Get();
        if (click && Events::FindHandler<IPointerClickHandler>(hit) == click) {
            const auto& locked = g_lockedAtPress[static_cast<std::size_t>(button)];
            Events::Execute<IPointerClickHandler>(click, [&](auto& h) {
                if (!IsLocked(locked, h)) h.OnPointerClick(e);
            });
        }
        if (state.dragging) Events::Execute<IEndDragHandler>(state.drag.Get(), [&](auto& h) { h.OnEndDrag(e); });
        state = ButtonState{};
    }
}

void EventSystem::Process() {
    PointerInput& input = PointerInput::Instance();
    const Vector2 position = input.Position();
    const Vector2 delta = m_lastPosition.x < 0.0f ? Vector2::Zero() : position - m_lastPosition;
    const bool moved = m_lastPosition.x < 0.0f || !(delta == Vector2::Zero());
    m_lastPosition = position;
    HitTest(position, m_hits);
    SceneNode* hit = m_hits.empty() ? nullptr : m_hits.front().node;

    PointerEvent hover;
    hover.position = position;
    hover.delta = delta;
    hover.moved = moved;
    hover.pointerEnter = hit;
    UpdateHover(hit, hover);

    for (PointerButton b : {PointerButton::Left, PointerButton::Right, PointerButton::Middle}) {
        ProcessButton(b, hit, position, delta);
    }
    if (!(input.ScrollDelta() == Vector2::Zero())) {
        PointerEvent e;
        e.position = position;
        e.scrollDelta = input.ScrollDelta();
        e.pointerEnter = hit;
        Events::ExecuteHierarchy<IScrollHandler>(hit, [&](auto& h) { h.OnScroll(e); });
    }
    input.EndFrame();
}

void EventSystem::Reset() { *this = EventSystem(); }

}  // namespace Zelt::Engine::Ui
