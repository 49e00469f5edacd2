#include "battle_view/StatusViews.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>

#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/FieldView.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/render/VirtualCamera.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectMath.h"
#include "master/records/Card.h"
#include "master/records/CardAbility.h"
#include "master/records/Character.h"
#include "master/records/Costume.h"
#include "master/records/Enemy.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/MapParameter.h"
#include "save/store/UserData.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::Battle::View {

namespace {

using BuffType = StatusAffects::BuffType;

// From a panel under its combatant to just over the combatant's sprite.
constexpr float k_intentHeight = 350.0f;
// The partner's commentary opens in the band of the figures, beside her own figure (which the status
// camera frames over her panel): so it covers neither that figure, nor the panels' names and health,
// nor the hand below.
constexpr float k_commentaryTop = 300.0f;
constexpr float k_commentaryWidth = 420.0f;  // the commentary column's width
// Half the width of a figure framed by the status camera, with a margin, from the panel's centre.
constexpr float k_commentaryFigureClearance = 160.0f;
// An enemy's commentary hangs level with its intent icons, beside its figure: half a figure and the
// icon's number away from the figure's centre (in the field's units, grown with the zoom).
constexpr float k_intentIconHalfHeight = 36.0f;
constexpr float k_enemyCommentaryClearance = 135.0f;
// A banner's height until the panel has made it; and the room an explanation leaves round an enemy's
// figure and intents when it cannot stand beside them, and inside the screen's edges (in screen pixels).
constexpr float k_commentaryHeight = 180.0f;
constexpr float k_commentaryGap = 16.0f;
// How many steps of its width's eighth a raised column may slide to either side.
constexpr int k_commentarySlideSteps = 8;
// Where no place holds an explanation at its full size, it shrinks by these steps, to half its size at
// the least: the screen's band over the figures holds a single banner, and barely.
constexpr float k_commentaryShrinkStep = 0.05f;
constexpr int k_commentaryShrinkSteps = 10;
// Down to three quarters of its size an explanation still reads well.
constexpr int k_commentaryReadableSteps = 5;
// The top-left buttons' right edge and lower edge, in parts of the screen's width and height from its
// lower left corner, with a margin; the money beside them reaches further right. The menu button
// stands in the top-right corner.
constexpr float k_hudButtonsRight = 0.15f;
constexpr float k_hudButtonsBottom = 0.77f;
constexpr float k_hudTopLeftRight = 0.26f;
constexpr float k_hudTopRightLeft = 0.94f;
constexpr float k_hudTopRightBottom = 0.94f;
enum class CommentarySide { Left, Right };

std::shared_ptr<const Engine::ClipSet> PanelClips() {
    static const auto clips = Engine::ClipSet::FromJson(R"({"default": "HideIdle", "states": [
        {"name": "Show", "length": 0.15}, {"name": "ShowIdle", "length": 1, "loop": true},
        {"name": "Hide", "length": 0.15}, {"name": "HideIdle", "length": 1, "loop": true},
        {"name": "Shake", "length": 0.3}]})");
    return clips;
}

Engine::SceneNode& StretchUi(const char* name, Engine::SceneNode& parent) {
    auto& node = Engine::SceneNode::CreateUi(name, &parent);
    auto& rt = *node.GetRectTransform();
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    return node;
}

Engine::Ui::Image& Fill(Engine::SceneNode& node, Engine::Color color) {
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Engine::Ui::Text& Label(Engine::SceneNode& node, float size) {
    auto& text = node.AddComponent<Engine::Ui::Text>();
    text.SetFontSize(size);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    return text;
}

// The common build of both panels, in a node of the given size under parent.
template <class Panel>
Panel& BuildPanel(Engine::SceneNode& parent, const std::string& name, Engine::Vector2 at, Engine::Vector2 size,
                  CommentarySide side) {
    auto& root = PlaceUi(name, parent, at, size);
    auto& group = root.AddComponent<Engine::Ui::CanvasGroup>();
    group.SetAlpha(0.0f);
    auto& clips = root.AddComponent<Engine::ClipPlayer>(PanelClips());
    auto& panel = root.AddComponent<Panel>();
    panel.SetClipPlayer(&clips);

    auto& content = StretchUi("Content", root);
    // The selection frame stands behind the panel and shows around its edge.
    auto& border = SelectBorderView::Build(content, size, 10.0f);
    Fill(StretchUi("Background", content), Engine::Color(0.05f, 0.06f, 0.09f, 0.85f));

    // Health: a band behind a bar, with the numbers over both; the protection gauge stands in the room
    // left of the bar, inside the panel, so it covers neither the bar nor a neighbour (the partner's
    // portrait stands left of its panel).
    const float gaugeRoom = StatusDecoratorRootView::k_gaugeSize + 6.0f;
    const float barWidth = size.x - 24.0f - gaugeRoom;
    auto& gaugeNode = PlaceUi("HealthGauge", content, {gaugeRoom / 2.0f, -4.0f}, {barWidth, 26.0f});
    auto& gauge = HealthGaugeView::Build(gaugeNode);

    // Decorations: the protection gauge left of the bar, status icons in a row in the strip under it
    // (left to right in arrival order), intent icons over the combatant's head.
    auto& decoNode = StretchUi("StatusDecoratorRoot", content);
    auto& deco = decoNode.AddComponent<StatusDecoratorRootView>();
    auto& gaugeSlot = PlaceUi("GaugeRoot", decoNode, {-size.x / 2.0f + 12.0f + gaugeRoom / 2.0f - 3.0f, -4.0f},
                              {StatusDecoratorRootView::k_gaugeSize, StatusDecoratorRootView::k_gaugeSize});
    auto& iconSlot = PlaceUi("IconRoot", decoNode, {0.0f, -size.y / 2.0f + 15.0f},
                             {size.x - 24.0f, StatusDecoratorRootView::k_iconSize});
    StatusDecoratorRootView::MakeIconRow(iconSlot);
    auto& nextSlot = PlaceUi("NextEventIconRoot", decoNode, {0.0f, k_intentHeight}, {72.0f, 72.0f});
    deco.SetSlots(&gaugeSlot.GetTransform(), &iconSlot.GetTransform(), &nextSlot.GetTransform());

    auto& selectorNode = StretchUi("StatusSelector", content);
    auto& hit = selectorNode.AddComponent<Engine::Ui::Image>();
    hit.SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    selectorNode.AddComponent<Engine::Ui::Button>();
    auto& selector = selectorNode.AddComponent<StatusSelectorView>();
    // The column hangs to the right of its anchor's corner. An enemy's anchor moves with its figure
    // (EnemyCommentaryAnchor); this is where it stands with the field at rest.
    const float commentaryLeft = side == CommentarySide::Left ? -k_enemyCommentaryClearance - k_commentaryWidth
                                                               : k_commentaryFigureClearance;
    const float commentaryTop = side == CommentarySide::Left ? k_intentHeight + k_intentIconHalfHeight : k_commentaryTop;
    auto& commentaryAnchor = PlaceUi("CommentaryAnchor", content, {commentaryLeft, commentaryTop}, {0.0f, 0.0f});
    selector.SetParts(&border, commentaryAnchor.GetRectTransform());

    panel.SetParts({&selector, &border, &gauge, &deco, &group, content.GetRectTransform()});
    return panel;
}

// Links a combatant's view to its panel; the token view itself has no slot for it yet.
class StatusViewLink final : public Engine::Component {
public:
    Engine::Handle<StatusViewBase> panel;
};

// Whatever the pointer does over the node is done to the panel's selector, as if over the panel.
class PanelPointerRelay final : public Engine::Component,
                                public Engine::Ui::IPointerEnterHandler,
                                public Engine::Ui::IPointerExitHandler,
                                public Engine::Ui::IPointerMoveHandler,
                                public Engine::Ui::IPointerDownHandler,
                                public Engine::Ui::IPointerClickHandler {
public:
    static constexpr bool kCloneable = false;
    Engine::Handle<StatusSelectorView> selector;

    // A figure the leaning camera slides under a resting pointer is not the pointer's choice: it
    // would take the keys' focus from the hand. Only a pointer that moves on it chooses it.
    void OnPointerEnter(Engine::Ui::PointerEvent& e) override {
        if (m_pointer.Enter(e)) Take(e);
    }
    void OnPointerExit(Engine::Ui::PointerEvent&) override { m_pointer.Exit(); }
    void OnPointerMove(Engine::Ui::PointerEvent& e) override {
        if (m_pointer.Untaken()) Take(e);
    }
    void OnPointerDown(Engine::Ui::PointerEvent& e) override {
        if (auto* live = selector.Get()) live->OnPointerDown(e);
    }
    void OnPointerClick(Engine::Ui::PointerEvent& e) override {
        // A click is the pointer's choice, moved or not.
        if (m_pointer.Untaken()) Take(e);
        if (auto* live = selector.Get()) live->OnPointerClick(e);
    }

private:
    void Take(Engine::Ui::PointerEvent& e) {
        m_pointer.Taken();
        if (auto* live = selector.Get()) live->OnPointerEnter(e);
    }

    Engine::Ui::RestingPointerGuard m_pointer;
};

// An enemy's figure takes the pointer for its panel, wherever the camera has moved it (the panels
// stay put while the camera leans in).
void RelayFigurePointer(TokenViewBase& tokenView, StatusViewBase& panel) {
    auto* figure = tokenView.ShowPosition();
    auto* selector = panel.GetStatusSelectorView();
    if (!figure || !selector) return;
    auto& node = figure->GetNode();
    if (auto* image = node.GetComponent<Engine::Ui::Image>()) image->SetRaycastTarget(true);
    RelayPointerToPanel(node, selector);
}

// Keeps a slot of the panel where it stands over the combatant's figure while the camera moves the
// field: with the field at rest the slot is at its place in the panel; pushed in, it stays at the same
// place over the figure, the distance grown with the zoom, but never above its place at rest: the
// target row along the top leaves it no more room.
class FigureFollowingSlot final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // After the camera rig has posed the field for the frame.
    int ExecutionOrder() const override { return Engine::CameraExecutionOrder::kBrain + 100; }

    void Follow(Engine::Transform& figure, Engine::Transform& field) {
        m_figure = &figure;
        m_field = &field;
    }

protected:
    void Awake() override { m_home = GetTransform().LocalPosition(); }
    void LateUpdate() override {
        auto* figure = m_figure.Get();
        auto* field = m_field.Get();
        auto* parent = GetTransform().Parent();
        auto* fieldParent = field ? field->Parent() : nullptr;
        if (!figure || !parent || !fieldParent) return;
        const Engine::Vector3 now = figure->Position();
        // Where the figure stands with the field unmoved and unzoomed.
        const Engine::Vector3 rest = fieldParent->TransformPoint(field->InverseTransformPoint(now));
        const Engine::Vector3 home = parent->TransformPoint(m_home);
        const float zoom = field->LocalScale().x;
        const Engine::Vector3 local = parent->InverseTransformPoint(
            {now.x + (home.x - rest.x) * zoom, std::min(now.y + (home.y - rest.y) * zoom, home.y), home.z});
        const Engine::Vector3 at = GetTransform().LocalPosition();
        if (std::abs(local.x - at.x) > 0.01f || std::abs(local.y - at.y) > 0.01f)
            GetTransform().SetLocalPosition({local.x, local.y, m_home.z});
    }

private:
    Engine::Handle<Engine::Transform> m_figure;
    Engine::Handle<Engine::Transform> m_field;
    Engine::Vector3 m_home{};
};

// The battle's commentary panel at the size and in the columns the enemy's explanation it shows has
// room for: only the enemy whose selection holds the panel sets them, and the panel is back at its full
// size and in its own columns once that enemy lets go (hand cards and the partner share the panel).
class CommentaryFit final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // After every enemy's anchor has chosen its place for the frame.
    int ExecutionOrder() const override { return Engine::CameraExecutionOrder::kBrain + 101; }

    static CommentaryFit* Of(UI::CommentaryPanel& panel) {
        auto* fit = panel.GetNode().GetComponent<CommentaryFit>();
        return fit ? fit : &panel.GetNode().AddComponent<CommentaryFit>();
    }
    void Claim(Engine::Component& owner, float scale, int columns) {
        m_owner = &owner;
        m_scale = scale;
        m_columns = columns;
    }
    void Drop(const Engine::Component& owner) {
        if (m_owner.Get() == &owner) m_owner = nullptr;
    }

protected:
    void LateUpdate() override {
        const bool owned = m_owner.Get() != nullptr;
        const float scale = owned ? m_scale : 1.0f;
        if (std::abs(GetTransform().LocalScale().x - scale) > 0.001f) GetTransform().SetLocalScale({scale, scale, 1.0f});
        if (auto* panel = GetNode().GetComponent<UI::CommentaryPanel>()) panel->SetColumnCount(owned ? m_columns : 0);
    }

private:
    Engine::Handle<Engine::Component> m_owner;
    float m_scale = 1.0f;
    int m_columns = 1;
};

// An enemy's commentary reads as that enemy's: it hangs level with the enemy's intent icons, beside its
// figure, on the side where no other enemy stands (toward the partner for the leftmost, away from the
// others for the rightmost); between two enemies it goes right. Where that would cover another
// combatant's figure or intents, a corner's buttons or the screen's edge, it tries the other side, then
// rises over the enemy's head: beside its intents, over them, else the nearest gap between the others'
// intents and the corners, and last in a row over every enemy's intents. Every place is tried for the
// whole explanation, one banner under another, then in columns side by side where a column is too
// tall; where none holds it, the explanation shrinks step by step until one does. While a card's
// target is chosen the rows of the choice fill the top: the explanation keeps clear of its own row,
// which the player reads while choosing, and of the others' where it can; they give way before it
// shrinks below a readable size, and last it may stand nearer another figure than its own. With no
// room anywhere it keeps the first place at its full size, in one column, under the rows.
class EnemyCommentaryAnchor final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // After the camera rig has posed the field for the frame.
    int ExecutionOrder() const override { return Engine::CameraExecutionOrder::kBrain + 100; }

    void Follow(TokenViewBase& view, FieldView& field, Engine::Transform& panel, StatusSelectorView& selector) {
        m_view = &view;
        m_field = &field;
        m_panel = &panel;
        m_status = &selector;
    }

protected:
    void OnDestroy() override {
        if (auto* fit = Fit()) fit->Drop(*this);
    }

    void LateUpdate() override {
        auto* view = m_view.Get();
        auto* fieldView = m_field.Get();
        auto* panel = m_panel.Get();
        auto* status = m_status.Get();
        auto* parent = GetTransform().Parent();
        auto* field = fieldView ? &fieldView->GetTransform() : nullptr;
        auto* fieldParent = field ? field->Parent() : nullptr;
        auto* figureRect = view ? ShownRect(view->ShowPosition()) : nullptr;
        auto* intentsRect = view ? IntentsOf(*view) : nullptr;
        if (!view || !panel || !status || !parent || !fieldParent || !figureRect || !intentsRect) return;
        // Only the explanation on show needs a place; the search is too dear to run for every enemy.
        if (!status->CommentaryBound()) {
            if (auto* fit = Fit()) fit->Drop(*this);
            return;
        }
        const Engine::Vector3 now = view->GetTransform().Position();
        const Engine::Vector3 rest = fieldParent->TransformPoint(field->InverseTransformPoint(now));
        const Engine::Vector3 top = parent->TransformPoint({0.0f, k_intentHeight + k_intentIconHalfHeight, 0.0f});
        const float zoom = field->LocalScale().x;
        const Engine::Vector3 centre =
            parent->InverseTransformPoint({now.x, std::min(now.y + (top.y - rest.y) * zoom, top.y), top.z});
        const float clearance = k_enemyCommentaryClearance * zoom;
        bool enemyLeft = false;
        bool enemyRight = false;
        NeighbourSides(*panel, enemyLeft, enemyRight);
        const bool right = !enemyRight || enemyLeft;
        // One banner for each entry, as the panel stacks them: in one column, or in columns side by side.
        const int entries = static_cast<int>(std::max<std::size_t>(1, status->Entries().size()));
        const Engine::Rect figure = Engine::Ui::RectMath::ScreenRect(*figureRect);
        const Engine::Rect intents = IntentsExtent(*intentsRect);
        const Engine::Rect own = Engine::Ui::RectMath::ScreenRect(*status->GetNode().GetRectTransform());
        m_floor = own.y + own.height;
        m_figure = figure;
        m_intents = intents;
        // A row laid over the highest intents covers nobody's.
        float intentsTop = intents.y + intents.height;
        for (const auto& [guid, other] : fieldView->ViewsRP())
            if (auto* otherIntents = other ? IntentsOf(*other) : nullptr) {
                const Engine::Rect rect = IntentsExtent(*otherIntents);
                intentsTop = std::max(intentsTop, rect.y + rect.height);
            }
        // The banners as the panel has made them, in each column count.
        auto* fit = Fit();
        auto* commentary = fit ? fit->GetNode().GetComponent<UI::CommentaryPanel>() : nullptr;
        const int maxColumns = std::min(entries, UI::CommentaryPanel::k_maxColumns);
        for (int c = 1; c <= maxColumns; ++c)
            m_sizes[static_cast<std::size_t>(c - 1)] =
                commentary ? commentary->SideBySideSize(entries, c, {k_commentaryWidth, k_commentaryHeight})
                           : Engine::Vector2{k_commentaryWidth * static_cast<float>(UI::CommentaryPanel::ColumnsFilled(entries, c)),
                                             k_commentaryHeight * static_cast<float>(UI::CommentaryPanel::RowsFor(entries, c))};

        m_search = {centre, clearance, right, intentsTop, maxColumns, entries};
        // The search is dear: the place found stays while it is still clear by the rules it was found
        // by and the explanation, the enemies and the target choice are the same. Now and then it runs
        // again anyway, so that a better place freed meanwhile is taken.
        const SearchKey key{entries, maxColumns, right, m_sizes, view, fieldView->ViewsRP().Count(), RowsShown()};
        if (m_kept && m_kept->key == key && ++m_framesSinceSearch < k_searchRefreshFrames) {
            const Kept& kept = *m_kept;
            m_keepOthersRows = kept.stage->keepOthersRows;
            m_nearestOwn = kept.stage->nearestOwn;
            m_fullWidth = m_sizes[static_cast<std::size_t>(kept.columns - 1)].x;
            m_fullHeight = m_sizes[static_cast<std::size_t>(kept.columns - 1)].y;
            m_edgeCount = 0;
            if (IsClear(*parent, *fieldView, kept.place, kept.scale)) {
                if (fit) fit->Claim(*this, kept.scale, kept.columns);
                return;
            }
        }
        m_framesSinceSearch = 0;
        Engine::Vector2 place{};
        float scale = 1.0f;
        int columns = 1;
        const Stage* found = nullptr;
        m_othersRowInWay = false;
        // The stages only the rows change are searched only while another enemy's row stood in the way.
        for (const auto& stage : k_stages) {
            if (!stage.keepOthersRows && !m_othersRowInWay) continue;
            m_keepOthersRows = stage.keepOthersRows;
            m_nearestOwn = stage.nearestOwn;
            if (Search(*parent, *fieldView, stage.firstStep, stage.lastStep, place, scale, columns)) {
                found = &stage;
                break;
            }
        }
        if (!found) {
            scale = 1.0f;
            columns = 1;
        }
        if (fit) fit->Claim(*this, scale, columns);
        // Only a place the search found is kept; the fallback is looked for again next frame.
        m_kept.reset();
        if (found) m_kept = Kept{key, place, scale, columns, found};
        const Engine::Vector3 at = GetTransform().LocalPosition();
        if (std::abs(place.x - at.x) > 0.01f || std::abs(place.y - at.y) > 0.01f)
            GetTransform().SetLocalPosition({place.x, place.y, at.z});
    }

private:
    static constexpr int k_searchRefreshFrames = 30;
    static constexpr int k_maxEdges = 24;
    static constexpr int k_maxSlides = 2 * k_commentarySlideSteps + 2 * k_maxEdges;

    // What the search keeps to, in the order it gives way, and the shrink steps it tries.
    struct Stage {
        bool keepOthersRows;
        bool nearestOwn;  // no nearer another figure than its own
        int firstStep;
        int lastStep;
    };
    static constexpr Stage k_stages[] = {
        {true, true, 0, k_commentaryReadableSteps},
        {false, true, 0, k_commentaryReadableSteps},
        {true, true, k_commentaryReadableSteps + 1, k_commentaryShrinkSteps},
        {false, true, k_commentaryReadableSteps + 1, k_commentaryShrinkSteps},
        {false, false, 0, k_commentaryShrinkSteps},
    };
    // What the frame's search starts from.
    struct SearchFrom {
        Engine::Vector3 centre{};
        float clearance = 0.0f;
        bool right = true;
        float intentsTop = 0.0f;
        int maxColumns = 1;
        int entries = 1;
    };
    // What a frame's search depends on, as far as it is cheap to tell.
    struct SearchKey {
        int entries = 1;
        int maxColumns = 1;
        bool right = true;
        std::array<Engine::Vector2, UI::CommentaryPanel::k_maxColumns> sizes{};
        const void* view = nullptr;
        int views = 0;
        int rowsShown = 0;
        bool operator==(const SearchKey&) const = default;
    };
    // The place the last search found, with what it was found for and by.
    struct Kept {
        SearchKey key;
        Engine::Vector2 place;
        float scale;
        int columns;
        const Stage* stage;
    };
    // The target choice's rows on show.
    int RowsShown() {
        int shown = 0;
        if (auto* selector = Selector())
            for (const auto& element : selector->Elements())
                if (auto* row = element.Get(); row && row->GetNode().ActiveInHierarchy()) ++shown;
        return shown;
    }

    // Every place at every size of these steps and every column count, the largest first; place is
    // left at the first one tried at full size when none holds the explanation.
    bool Search(Engine::Transform& parent, const FieldView& fieldView, int firstStep, int lastStep,
                Engine::Vector2& place, float& scale, int& columns) {
        const auto& [centre, clearance, right, intentsTop, maxColumns, entries] = m_search;
        const Engine::Rect figure = m_figure;
        const Engine::Rect intents = m_intents;
        bool found = false;
        for (int step = firstStep; !found && step <= lastStep; ++step) {
            scale = 1.0f - static_cast<float>(step) * k_commentaryShrinkStep;
            // Fewer columns first: a column reads down from the intent, a row only where nothing taller fits.
            for (columns = 1; !found && columns <= maxColumns; ++columns) {
                if (UI::CommentaryPanel::ColumnsFilled(entries, columns) != columns) continue;
                m_fullWidth = m_sizes[static_cast<std::size_t>(columns - 1)].x;
                m_fullHeight = m_sizes[static_cast<std::size_t>(columns - 1)].y;
                const float w = m_fullWidth * scale;
                const float h = m_fullHeight * scale;
                const float rightAt = centre.x + clearance;
                const float leftAt = centre.x - clearance - w;
                // Over the head the explanation's lower edge clears the figure's box; higher up, every
                // enemy's intents.
                const float raisedY =
                    parent.InverseTransformPoint({0.0f, figure.y + figure.height + k_commentaryGap, 0.0f}).y + h;
                const float overIntentsY = parent.InverseTransformPoint({0.0f, intentsTop + k_commentaryGap, 0.0f}).y + h;
                const float besideIntentsRight =
                    parent.InverseTransformPoint({intents.x + intents.width + k_commentaryGap, 0.0f, 0.0f}).x;
                const float besideIntentsLeft =
                    parent.InverseTransformPoint({intents.x - k_commentaryGap, 0.0f, 0.0f}).x - w;
                const float middle = centre.x - w / 2.0f;
                const Engine::Vector2 first[] = {
                    {right ? rightAt : leftAt, LevelFor(parent, right ? rightAt : leftAt, centre.y)},
                    {right ? leftAt : rightAt, LevelFor(parent, right ? leftAt : rightAt, centre.y)},
                    {right ? besideIntentsRight : besideIntentsLeft, raisedY},
                    {right ? besideIntentsLeft : besideIntentsRight, raisedY},
                    {middle, raisedY},
                };
                if (step == 0 && columns == 1) place = first[0];
                m_edgeCount = 0;
                for (const auto& candidate : first)
                    if (!found && IsClear(parent, fieldView, candidate, scale)) {
                        place = candidate;
                        found = true;
                    }
                if (!found) found = SlideInto(parent, fieldView, middle, w, raisedY, scale, place);
                if (!found && IsClear(parent, fieldView, {middle, overIntentsY}, scale)) {
                    place = {middle, overIntentsY};
                    found = true;
                }
                if (!found) found = SlideInto(parent, fieldView, middle, w, overIntentsY, scale, place);
            }
            if (found) --columns;
        }
        return found;
    }

    static CommentaryFit* Fit() {
        auto* controller = UI::CommentaryPanelController::TryInstance();
        auto* panel = controller ? controller->Panel() : nullptr;
        return panel ? CommentaryFit::Of(*panel) : nullptr;
    }

    // Over the head the explanation may slide sideways into the gap between its neighbours' intents and
    // target rows and the corners: in steps of its width's eighth, and to each edge of what stands in
    // its way, nearest the middle first.
    bool SlideInto(Engine::Transform& parent, const FieldView& fieldView, float middle, float w, float y, float scale,
                   Engine::Vector2& place) {
        m_slideCount = 0;
        for (int slide = 1; slide <= k_commentarySlideSteps; ++slide)
            for (const float sign : {-1.0f, 1.0f}) AddSlide(middle + sign * static_cast<float>(slide) * w / k_commentarySlideSteps);
        for (int i = 0; i < m_edgeCount; ++i) {
            const auto& edge = m_edges[static_cast<std::size_t>(i)];
            AddSlide(parent.InverseTransformPoint({edge.x + edge.width + k_commentaryGap, 0.0f, 0.0f}).x);
            AddSlide(parent.InverseTransformPoint({edge.x - k_commentaryGap, 0.0f, 0.0f}).x - w);
        }
        std::sort(m_slides.begin(), m_slides.begin() + m_slideCount,
                  [middle](float a, float b) { return std::abs(a - middle) < std::abs(b - middle); });
        for (int i = 0; i < m_slideCount; ++i) {
            const Engine::Vector2 candidate{m_slides[static_cast<std::size_t>(i)], y};
            if (IsClear(parent, fieldView, candidate, scale)) {
                place = candidate;
                return true;
            }
        }
        return false;
    }

    void AddSlide(float x) {
        if (m_slideCount < k_maxSlides) m_slides[static_cast<std::size_t>(m_slideCount++)] = x;
    }
    void AddEdge(const Engine::Rect& rect) {
        const auto end = m_edges.begin() + m_edgeCount;
        if (std::find(m_edges.begin(), end, rect) != end) return;
        if (m_edgeCount < k_maxEdges) m_edges[static_cast<std::size_t>(m_edgeCount++)] = rect;
    }

    // Out on the left the column stays below the Charms and Special Cards buttons.
    static float LevelFor(Engine::Transform& parent, float x, float y) {
        const Engine::Rect screen = Engine::RectTransform::ScreenRect();
        if (parent.TransformPoint({x, 0.0f, 0.0f}).x >= screen.x + screen.width * k_hudButtonsRight) return y;
        return std::min(y, parent.InverseTransformPoint({0.0f, screen.y + screen.height * k_hudButtonsBottom, 0.0f}).y);
    }

    // Whether the explanation with its top left corner here, at this scale, stands on the screen inside
    // a margin, clear of the corners' buttons, of this enemy's intents and figure and of every other
    // combatant's figure and intents. The panel turns an
    // explanation that would pass the screen's right edge to the left (never tried here), and lifts one
    // that would reach below the screen or over this enemy's panel; it is tried where it would then
    // stand. Whatever is in its way is kept as edges to slide to.
    bool IsClear(Engine::Transform& parent, const FieldView& fieldView, Engine::Vector2 corner, float scale) {
        const Engine::Rect screen = Engine::RectTransform::ScreenRect();
        const Engine::Vector3 topLeft = parent.TransformPoint({corner.x, corner.y, 0.0f});
        const Engine::Vector3 bottomRight =
            parent.TransformPoint({corner.x + m_fullWidth * scale, corner.y - m_fullHeight * scale, 0.0f});
        if (bottomRight.x > screen.x + screen.width) return false;
        const float height = topLeft.y - bottomRight.y;
        const float floor = std::max(screen.y, m_floor);
        const float topY = bottomRight.y < floor ? floor + height : topLeft.y;
        const Engine::Rect column{topLeft.x, topY - height, bottomRight.x - topLeft.x, height};
        if (column.x < screen.x + k_commentaryGap || column.x + column.width > screen.x + screen.width - k_commentaryGap ||
            column.y < screen.y + k_commentaryGap || column.y + column.height > screen.y + screen.height - k_commentaryGap)
            return false;
        const Engine::Rect topLeftButtons{screen.x, screen.y + screen.height * k_hudButtonsBottom,
                                          screen.width * k_hudTopLeftRight, screen.height * (1.0f - k_hudButtonsBottom)};
        const Engine::Rect topRightButton{screen.x + screen.width * k_hudTopRightLeft,
                                          screen.y + screen.height * k_hudTopRightBottom,
                                          screen.width * (1.0f - k_hudTopRightLeft),
                                          screen.height * (1.0f - k_hudTopRightBottom)};
        bool clear = true;
        const auto keepOff = [&](const Engine::Rect& rect) {
            if (!column.Overlaps(rect)) return;
            clear = false;
            AddEdge(rect);
        };
        keepOff(topLeftButtons);
        keepOff(topRightButton);
        // What it explains stays in sight: the enemy's own intents and figure.
        keepOff(m_intents);
        keepOff(m_figure);
        // The rows of a card's target choice, while it shows them: its own always, the others' unless
        // no place clear of them is left.
        if (auto* selector = Selector())
            for (const auto& element : selector->Elements()) {
                auto* row = element.Get();
                auto* rect = row && row->GetNode().ActiveInHierarchy() ? row->GetNode().GetRectTransform() : nullptr;
                if (!rect) continue;
                const Engine::Rect plate = Engine::Ui::RectMath::ScreenRect(*rect);
                if (row->Guid() != m_view->Guid()) {
                    if (!m_keepOthersRows) continue;
                    if (column.Overlaps(plate)) m_othersRowInWay = true;
                }
                keepOff(plate);
            }
        // Nearer another figure than its own, it would read as that one's.
        const float ownGap = HorizontalGap(column, m_figure);
        for (const auto& [guid, other] : fieldView.ViewsRP()) {
            if (!other || other == m_view.Get()) continue;
            if (auto* rect = ShownRect(other->ShowPosition())) {
                const Engine::Rect figure = Engine::Ui::RectMath::ScreenRect(*rect);
                keepOff(figure);
                if (m_nearestOwn && HorizontalGap(column, figure) < ownGap) clear = false;
            }
            if (auto* intents = IntentsOf(*other)) keepOff(IntentsExtent(*intents));
        }
        return clear;
    }

    // The intent icons' slot with every icon and number shown in it: a number stands beside its icon,
    // past the slot, and reaches as far as its laid-out text.
    static Engine::Rect IntentsExtent(Engine::RectTransform& slot) {
        Engine::Rect extent = Engine::Ui::RectMath::ScreenRect(slot);
        const auto add = [&extent](const Engine::Rect& r) {
            extent = Engine::Rect::MinMaxRect(std::min(extent.x, r.x), std::min(extent.y, r.y),
                                              std::max(extent.XMax(), r.XMax()), std::max(extent.YMax(), r.YMax()));
        };
        for (int i = 0; i < slot.ChildCount(); ++i) {
            auto& icon = slot.GetChild(i);
            if (!icon.GetNode().ActiveInHierarchy()) continue;
            for (int j = 0; j < icon.ChildCount(); ++j) {
                auto& part = icon.GetChild(j).GetNode();
                auto* rect = part.ActiveInHierarchy() ? part.GetRectTransform() : nullptr;
                if (!rect) continue;
                Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*rect);
                if (auto* text = part.GetComponent<Engine::Ui::Text>()) {
                    const auto& lines = text->GetLayout().lines;
                    if (lines.empty()) continue;
                    float width = 0.0f;
                    for (const auto& line : lines) width = std::max(width, line.width);
                    const float local = rect->Rect().width;
                    if (local > 0.0f) r.width = std::min(r.width, r.width * width / local);
                } else if (auto* image = part.GetComponent<Engine::Ui::Image>(); !image || !image->Enabled()) {
                    continue;
                }
                add(r);
            }
        }
        return extent;
    }

    static float HorizontalGap(const Engine::Rect& a, const Engine::Rect& b) {
        return std::max({0.0f, b.x - (a.x + a.width), a.x - (b.x + b.width)});
    }

    // The battle's target choice list, found once in the screen this panel stands in.
    EnemySelectorView* Selector() {
        if (!m_selectorSought) {
            m_selectorSought = true;
            Engine::Transform* top = &GetTransform();
            while (top->Parent()) top = top->Parent();
            m_selector = top->GetNode().GetComponentInChildren<EnemySelectorView>(Engine::IncludeInactive::Yes);
        }
        return m_selector.Get();
    }

    static Engine::RectTransform* ShownRect(Engine::Transform* transform) {
        if (!transform || !transform->GetNode().ActiveInHierarchy()) return nullptr;
        return transform->GetNode().GetRectTransform();
    }

    // An enemy's intent icons, where its panel shows them.
    static Engine::RectTransform* IntentsOf(const TokenViewBase& view) {
        if (view.ViewType() != std::type_index(typeid(TokenOperator::Enemy))) return nullptr;
        auto* panel = StatusViewOf(view);
        auto* deco = panel ? panel->GetStatusDecoratorRootView() : nullptr;
        auto* slot = deco ? deco->NextEventIconRoot() : nullptr;
        return slot && panel->GetNode().ActiveInHierarchy() ? ShownRect(slot) : nullptr;
    }

    // Whether another enemy's panel stands left or right of this one: the panels hang at their
    // anchors in one layout, ordered as the enemies stand.
    static void NeighbourSides(Engine::Transform& panel, bool& left, bool& right) {
        auto* point = panel.Parent();
        auto* layout = point ? point->Parent() : nullptr;
        if (!layout) return;
        const float x = panel.Position().x;
        for (int i = 0; i < layout->ChildCount(); ++i) {
            auto& other = layout->GetChild(i);
            if (&other == point) continue;
            for (int j = 0; j < other.ChildCount(); ++j) {
                auto& child = other.GetChild(j);
                if (!child.GetNode().ActiveInHierarchy() || !child.GetNode().GetComponent<EnemyStatusView>()) continue;
                (child.Position().x < x ? left : right) = true;
            }
        }
    }

    Engine::Handle<TokenViewBase> m_view;
    Engine::Handle<FieldView> m_field;
    Engine::Handle<Engine::Transform> m_panel;
    Engine::Handle<StatusSelectorView> m_status;
    Engine::Handle<EnemySelectorView> m_selector;
    bool m_selectorSought = false;
    // The panel's floor under the explanation (this enemy's panel top) and the explanation's full size.
    float m_floor = 0.0f;
    Engine::Rect m_figure{};
    Engine::Rect m_intents{};
    // Whether the other enemies' rows of the target choice count as in the way.
    SearchFrom m_search{};
    bool m_keepOthersRows = true;
    bool m_nearestOwn = true;
    bool m_othersRowInWay = false;  // one of them stood in the way of a place tried
    float m_fullWidth = k_commentaryWidth;
    float m_fullHeight = k_commentaryHeight;
    std::array<Engine::Vector2, UI::CommentaryPanel::k_maxColumns> m_sizes{};
    std::optional<Kept> m_kept;
    int m_framesSinceSearch = 0;
    std::array<Engine::Rect, k_maxEdges> m_edges{};
    int m_edgeCount = 0;
    std::array<float, k_maxSlides> m_slides{};
    int m_slideCount = 0;
};

// An enemy's intents ride over its head wherever the camera takes it, and its commentary beside them.
void FollowFigureWithIntents(TokenViewBase& tokenView, StatusViewBase& panel) {
    auto* root = panel.GetStatusDecoratorRootView();
    auto* slot = root ? root->NextEventIconRoot() : nullptr;
    auto* field = tokenView.GetNode().GetComponentInParent<FieldView>(Engine::IncludeInactive::Yes);
    if (!slot || !field) return;
    auto* follower = slot->GetNode().GetComponent<FigureFollowingSlot>();
    if (!follower) follower = &slot->GetNode().AddComponent<FigureFollowingSlot>();
    follower->Follow(tokenView.GetTransform(), field->GetTransform());
    auto* selector = panel.GetStatusSelectorView();
    auto* anchor = selector ? selector->CommentableRectTransform() : nullptr;
    if (!anchor) return;
    auto* commentary = anchor->GetNode().GetComponent<EnemyCommentaryAnchor>();
    if (!commentary) commentary = &anchor->GetNode().AddComponent<EnemyCommentaryAnchor>();
    commentary->Follow(tokenView, *field, panel.GetTransform(), *selector);
}

void LinkStatusView(TokenViewBase& tokenView, StatusViewBase& panel) {
    auto* link = tokenView.GetNode().GetComponent<StatusViewLink>();
    if (!link) link = &tokenView.GetNode().AddComponent<StatusViewLink>();
    link->panel = &panel;
    if (tokenView.ViewType() == std::type_index(typeid(TokenOperator::Enemy))) {
        RelayFigurePointer(tokenView, panel);
        FollowFigureWithIntents(tokenView, panel);
    }
    // The panel takes over what the plain label under the sprite showed.
    for (int i = 0; i < tokenView.GetTransform().ChildCount(); ++i) {
        auto& child = tokenView.GetTransform().GetChild(i).GetNode();
        if (child.Name() == "Status") child.SetActive(false);
    }
}

}  // namespace

void RelayPointerToPanel(Engine::SceneNode& node, StatusSelectorView* selector) {
    auto* relay = node.GetComponent<PanelPointerRelay>();
    if (!relay) {
        if (!selector) return;
        relay = &node.AddComponent<PanelPointerRelay>();
    }
    relay->selector = selector;
}

StatusViewBase* StatusViewOf(const TokenViewBase& tokenView) {
    auto* link = tokenView.GetNode().GetComponent<StatusViewLink>();
    return link ? link->panel.Get() : nullptr;
}

// ---- StatusViewBase ----

void StatusViewBase::SetParts(const Parts& parts) {
    m_statusSelectorView = parts.statusSelectorView;
    m_selectBorderView = parts.selectBorderView;
    m_healthGaugeView = parts.healthGaugeView;
    m_statusDecoratorRootView = parts.statusDecoratorRootView;
    m_group = parts.group;
    m_content = parts.content;
    if (parts.content) m_contentHome = parts.content->AnchoredPosition();
}

void StatusViewBase::DamagedShake() {
    auto* player = ClipPlayer();
    if (!player || !player->HasState(k_shake)) return;
    if (player->IsPlaying(k_shake))
        player->Rewind();
    else
        player->Play(k_shake);
}

void StatusViewBase::Update() {
    auto* player = ClipPlayer();
    if (!player) return;
    auto timeOf = [player](const char* state) {
        const auto* s = player->FindState(state);
        return s && s->IsPlaying() ? std::min(1.0f, s->NormalizedTime()) : -1.0f;
    };
    if (auto* group = m_group.Get()) {
        float alpha = IsShow() ? 1.0f : 0.0f;
        if (const float t = timeOf(k_show); t >= 0.0f) alpha = t;
        if (const float t = timeOf(k_hide); t >= 0.0f) alpha = 1.0f - t;
        group->SetAlpha(alpha);
    }
    if (auto* content = m_content.Get()) {
        Engine::Vector2 at = m_contentHome;
        if (const float t = timeOf(k_shake); t >= 0.0f && t < 1.0f)
            at.x += std::sin(t * 40.0f) * 10.0f * (1.0f - t);
        content->SetAnchoredPosition(at);
    }
}

// ---- EnemyStatusView ----

void EnemyStatusView::SetTexts(Engine::Ui::Text* name, Engine::SceneNode* bossIcon) {
    m_name = name;
    m_bossIcon = bossIcon;
}

std::string EnemyStatusView::NameText() const { return m_name ? m_name.Get()->GetText() : std::string(); }
bool EnemyStatusView::IsBossIconActive() const { return m_bossIcon && m_bossIcon.Get()->ActiveSelf(); }

void EnemyStatusView::Setup(Engine::SceneObject& disposeTarget, const std::shared_ptr<TokenOperator::Enemy>& enemy,
                            bool isShowStatus, IManageableBattleAction& manageable) {
    m_enemy = enemy;
    if (!enemy) return;
    const auto& mst = enemy->MstEnemy();
    if (auto* name = m_name.Get()) name->SetText(mst ? std::string(mst->Name().View()) : enemy->Name());
    if (auto* selector = GetStatusSelectorView()) selector->Setup(*this, *enemy, manageable);
    if (auto* gauge = GetHealthGaugeView()) gauge->Setup(disposeTarget, enemy->Health());

    Engine::Handle<EnemyStatusView> self(this);
    auto remove = [self] {
        auto* panel = self.Get();
        if (!panel || panel->m_removing) return;
        panel->m_removing = true;
        panel->RemoveTask().Forget();
    };
    enemy->OnDefeatAsObservable().Subscribe([remove](const TokenOperator::DefeatEvent&) { remove(); }).AddTo(*this);
    enemy->OnDestroyedAsObservable().Subscribe([remove](TokenOperator::Token*) { remove(); }).AddTo(*this);
    enemy->OnDamagedAsObservable()
        .Subscribe([self](const auto& result) {
            auto* panel = self.Get();
            if (panel && result && result->Value() > 0) panel->DamagedShake();
        })
        .AddTo(*this);
    SetupHUD(HUDType::EnemyStatus);
    if (mst && mst->IsBossEnemy())
        if (auto* boss = m_bossIcon.Get()) boss->SetActive(true);
    if (isShowStatus) Show(false).Forget();
}

Engine::Task<> EnemyStatusView::RemoveTask() {
    try {
        auto hide = Hide(false, DestroyToken());
        co_await hide;
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    }
    if (IsAlive()) Engine::Destroy(GetNode());
}

void EnemyStatusView::SetPartnerView(StatusViewBase* view) {
    if (!view) return;
    if (auto* selector = GetStatusSelectorView()) selector->SetPartnerView(view->GetStatusSelectorView());
}

void EnemyStatusView::SetDamagePreview(int damage, bool isPenetration) {
    auto enemy = m_enemy.lock();
    if (!enemy) return;
    const int currentHp = enemy->Health().CurrentValue();
    const int maxHp = enemy->Health().Max();
    int afterHp = currentHp;
    auto* container = enemy->Container();
    const bool invincible = enemy->StatusAffect().HasAffect(BuffType::Invincible);
    if (!invincible) {
        int protection = 0;
        StatusAffects::StatusAffectBase* guard = nullptr;
        if (container && !isPenetration && container->TryGetAffect(BuffType::Protection, guard) && guard) {
            protection = guard->ReadOnlyEffectValueInt().Value();
            if (protection > 0)
                if (auto* root = GetStatusDecoratorRootView())
                    if (auto* gauge = root->GetBuffProtectionGaugeView())
                        gauge->SetPreviewProtectionCount(protection, damage);
        }
        const int modified = container ? container->CalcAffectDamageValue(damage) : damage;
        afterHp = currentHp + protection - modified;
        if (afterHp < 0) afterHp = 0;
        // A preview never shows a gain.
        if (afterHp > currentHp) afterHp = currentHp;
    }
    if (auto* gauge = GetHealthGaugeView()) gauge->SetPreviewDamage(currentHp, maxHp, afterHp);
}

// ---- PartnerStatusView ----

void PartnerStatusView::SetTexts(Engine::Ui::Text* partnerNameText, Engine::Ui::Image* iconImage) {
    m_partnerNameText = partnerNameText;
    m_iconImage = iconImage;
}

std::string PartnerStatusView::NameText() const {
    return m_partnerNameText ? m_partnerNameText.Get()->GetText() : std::string();
}

void PartnerStatusView::Start() { IconTask().Forget(); }

Engine::Task<> PartnerStatusView::IconTask() {
    auto* image = m_iconImage.Get();
    if (!image) co_return;
    image->SetEnabled(false);
    // Its tile shows with it: an empty frame would only ask what belongs there.
    Engine::Handle<Engine::SceneNode> tile(image->GetNode().Parent());
    if (auto* t = tile.Get(); t && t->Name() == "IconFrame") t->SetActive(false);
    auto map = Save::UserData::Instance().Map().Data();
    if (!map) co_return;
    const auto& characters = Mst::MstMemoryManager::Character();
    if (!characters) co_return;
    const auto& character = characters->FindByID(Mst::MstString::Borrow(map->PlayableCharacterID()));
    if (!character) co_return;
    const std::string address(character->Icon().View());
    // A missing picture leaves the icon hidden rather than reporting an error on every battle.
    if (address.empty() || !Engine::Stowage::Locate<Engine::Sprite>(address)) co_return;
    auto load = UI::ImageExtensions::LoadSpriteTask(*image, address, DestroyToken());
    co_await load;
    if (auto* live = m_iconImage.Get()) live->SetEnabled(true);
    if (auto* t = tile.Get(); t && t->Name() == "IconFrame") t->SetActive(true);
}

void PartnerStatusView::Setup(Engine::SceneObject& disposeTarget, TokenOperator::Partner& partner,
                              IManageableBattleAction& manageable) {
    Hide(true).Forget();
    if (auto* root = GetStatusDecoratorRootView()) root->Clear();
    if (auto* selector = GetStatusSelectorView()) selector->Setup(disposeTarget, partner, manageable);
    if (auto* gauge = GetHealthGaugeView()) gauge->Setup(disposeTarget, partner.Health());
    SetupHUD(disposeTarget, HUDType::PartnerStatus);
    Engine::Handle<PartnerStatusView> self(this);
    if (auto* result = manageable.GetAction<BattleResultAction>()) {
        result->OnBeforeResultAsObservable()
            .Subscribe([self](const auto&) {
                if (auto* panel = self.Get())
                    if (auto* root = panel->GetStatusDecoratorRootView()) root->Clear();
            })
            .AddTo(disposeTarget);
    }
    partner.OnDamagedAsObservable()
        .Subscribe([self](const auto& result) {
            auto* panel = self.Get();
            if (panel && result && result->Value() > 0) panel->DamagedShake();
        })
        .AddTo(disposeTarget);
    std::string name = partner.Name();
    if (const auto& costume = partner.MstCostume()) {
        if (const auto& characters = Mst::MstMemoryManager::Character())
            if (const auto& character = characters->FindByID(costume->CharacterID()))
                name = std::string(character->Name().View());
    }
    if (auto* text = m_partnerNameText.Get()) text->SetText(name);
}

// ---- EnemyStatusSpawner ----

EnemyStatusView& EnemyStatusSpawner::Spawn() {
    auto& panel = BuildPanel<EnemyStatusView>(*m_parent.Get(), k_assetAddress, {0.0f, 0.0f}, {k_width, k_height},
                                              CommentarySide::Left);
    auto& contentNode = panel.GetTransform().GetChild(0).GetNode();
    auto& name = Label(PlaceUi("Name", contentNode, {0.0f, k_height / 2.0f - 18.0f}, {k_width - 16.0f, 30.0f}), 22.0f);
    // The boss's crown at the title row's right end, the one the target list shows.
    auto& boss = PlaceUi("BossIcon", contentNode, {k_width / 2.0f - 18.0f, k_height / 2.0f - 18.0f}, {30.0f, 30.0f});
    auto& crown = boss.AddComponent<Engine::Ui::Image>();
    crown.SetSprite(EnemySelectorViewElement::k_bossMarkSprite);
    crown.SetPreserveAspect(true);
    crown.SetRaycastTarget(false);
    boss.SetActive(false);
    panel.SetTexts(&name, &boss);
    return panel;
}

PartnerStatusView& EnemyStatusSpawner::BuildPartnerPanel(Engine::SceneNode& parent, Engine::Vector2 at) {
    const float width = k_width + 40.0f;
    auto& panel = BuildPanel<PartnerStatusView>(parent, "PartnerStatusView", at, {width, k_height}, CommentarySide::Right);
    auto& contentNode = panel.GetTransform().GetChild(0).GetNode();
    auto& name = Label(PlaceUi("Name", contentNode, {0.0f, k_height / 2.0f - 18.0f}, {width - 16.0f, 30.0f}), 22.0f);
    // The character's icon in a framed tile joined to the panel's left edge: standing bare on the
    // ground it read as a second, small figure of the partner.
    auto& tile = PlaceUi("IconFrame", contentNode, {-width / 2.0f - k_iconTile / 2.0f - 2.0f, 0.0f},
                         {k_iconTile, k_height});
    Fill(tile, Engine::Color(0.05f, 0.06f, 0.09f, 0.85f));
    Fill(PlaceUi("Well", tile, {0.0f, 0.0f}, {k_iconTile - 10.0f, k_iconTile - 10.0f}),
         Engine::Color(0.20f, 0.23f, 0.32f, 1.0f));
    auto& icon = PlaceUi("Icon", tile, {0.0f, 0.0f}, {k_iconTile - 16.0f, k_iconTile - 16.0f})
                     .AddComponent<Engine::Ui::Image>();
    icon.SetRaycastTarget(false);
    icon.SetPreserveAspect(true);
    panel.SetTexts(&name, &icon);
    return panel;
}

// ---- EnemyStatusLayoutView ----

std::shared_ptr<EnemyStatusLayoutView::TargetEffect> EnemyStatusLayoutView::TargetEffect::Create(
    TokenViewBase& targetTokenView) {
    auto effect = std::make_shared<TargetEffect>();
    effect->m_target = &targetTokenView;
    // The flat marker: a ring-coloured square behind the combatant's sprite.
    auto& marker = PlaceUi(k_targetEffect, targetTokenView.GetNode(), {0.0f, 0.0f},
                           {k_tokenSpriteSize + 24.0f, k_tokenSpriteSize + 24.0f});
    Fill(marker, Engine::Color(1.0f, 0.35f, 0.30f, 0.45f));
    marker.GetTransform().SetSiblingIndex(0);
    effect->m_marker = &marker;
    effect->CreateTask = Engine::Task<>::Completed();
    return effect;
}

namespace {

Engine::Task<> RunDelete(std::shared_ptr<EnemyStatusLayoutView::TargetEffect> effect) {
    try {
        auto del = effect->DeleteTask();
        co_await del;
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

}  // namespace

void EnemyStatusLayoutView::TargetEffect::Delete() { RunDelete(shared_from_this()).Forget(); }

Engine::Task<> EnemyStatusLayoutView::TargetEffect::DeleteTask() {
    // A marker deleted right after its creation goes once it exists.
    auto& create = CreateTask;
    co_await create;
    if (auto* marker = m_marker.Get()) Engine::Destroy(*marker);
}

void EnemyStatusLayoutView::SetParts(const Parts& parts) {
    m_points.clear();
    for (auto* p : parts.points) m_points.emplace_back(p);
    m_enemyStatusSpawner = parts.enemyStatusSpawner;
    m_partnerStatusView = parts.partnerStatusView;
    m_field = parts.field;
}

EnemyStatusView* EnemyStatusLayoutView::PanelAt(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(m_points.size())) return nullptr;
    auto* point = m_points[static_cast<std::size_t>(idx)].Get();
    if (!point || point->ChildCount() == 0) return nullptr;
    return point->GetChild(0).GetNode().GetComponent<EnemyStatusView>();
}

void EnemyStatusLayoutView::SetupView(IManageableBattleAction& manageable) {
    m_manageable = &manageable;
    auto& d = this->m_disposables;
    auto* focus = manageable.GetAction<PlayerFocusFieldEnemyAction>();
    auto* hand = manageable.GetAction<PlayerThinkingHandAction>();
    auto* target = manageable.GetAction<PlayerThinkingFieldAffectAction>();
    auto* confirm = manageable.GetAction<PlayerConfirmFieldAffectAction>();
    m_cardUsingAction = manageable.GetAction<CardUsingAction>();

    if (focus) {
        d.Add(focus->OnFocusAsObservable().Subscribe([this](const PlayerFocusFieldEnemyAction::FocusEvent& e) {
            OnFocus(std::get<0>(e), std::get<1>(e), std::get<2>(e).get(), std::get<3>(e));
        }));
    }
    if (target) d.Add(target->OnExitAsObservable().Subscribe([this](const Engine::Unit&) { UnFocusAll(); }));
    if (hand) {
        d.Add(hand->OnPlayerThinkingHandAsObservable().Subscribe([this](const Engine::Unit&) { UnFocusAll(); }));
        d.Add(hand->OnTurnEndAsObservable().Subscribe([this](bool) { UnFocusAll(); }));
    }
    auto entry = [this](const PlayerThinkingFieldAffectAction::SelectedTokenEvent& e) {
        OnThinkingEntry(dynamic_cast<TokenOperator::Token*>(std::get<0>(e)), std::get<1>(e));
    };
    if (target) d.Add(target->OnSelectedTokenAsObservable().Subscribe(entry));
    if (confirm) d.Add(confirm->OnSelectedTokenAsObservable().Subscribe(entry));
    if (target) d.Add(target->OnExitAsObservable().Subscribe([this](const Engine::Unit&) { OnThinkingExit(); }));
    // A confirmed card (aimed at all enemies or at random) leaves its preview by the confirmation, and
    // any card once it goes into use: the panels go back to their plain state (white health), or the
    // hit would land on a number still coloured by the preview.
    if (confirm) d.Add(confirm->OnExitAsObservable().Subscribe([this](const Engine::Unit&) {
        UnFocusAll();
        OnThinkingExit();
    }));
    if (m_cardUsingAction) {
        d.Add(m_cardUsingAction->OnReadyCardUsingAsObservable().Subscribe([this](const BattleCardPtr&) {
            UnFocusAll();
            OnThinkingExit();
        }));
    }

    // The combatants as they are announced; their views arrive once loaded.
    if (auto* spawn = manageable.GetAction<PartnerSpawnAction>()) {
        d.Add(spawn->OnSpawnAsObservable().Subscribe([this](const SpawnPartnerEvent& e) {
            m_partner = std::get<0>(e);
            if (m_partner) {
                if (auto it = m_waiting.find(m_partner->Guid()); it != m_waiting.end()) {
                    auto view = it->second;
                    m_waiting.erase(it);
                    if (auto* v = view.Get()) BindPanels(*v);
                }
            }
        }));
    }
    if (auto* spawn = manageable.GetAction<EnemySpawnAction>()) {
        d.Add(spawn->OnSpawnEnemyAsObservable().Subscribe([this](const SpawnEnemyEvent& e) {
            const auto& enemy = std::get<0>(e);
            if (!enemy) return;
            m_enemies[enemy->Guid()] = enemy;
            if (auto it = m_waiting.find(enemy->Guid()); it != m_waiting.end()) {
                auto view = it->second;
                m_waiting.erase(it);
                if (auto* v = view.Get()) BindPanels(*v);
            }
        }));
    }
}

void EnemyStatusLayoutView::OnAddView(TokenViewBase* view) {
    Subscriber::OnAddView(view);
    if (view) BindPanels(*view);
}

void EnemyStatusLayoutView::BindPanels(TokenViewBase& view) {
    if (!m_manageable) return;
    if (view.ViewType() == std::type_index(typeid(TokenOperator::Partner))) {
        if (!m_partner || m_partner->Guid() != view.Guid()) {
            m_waiting[view.Guid()] = &view;
            return;
        }
        auto* panel = m_partnerStatusView.Get();
        if (!panel) return;
        panel->Setup(view.GetNode(), *m_partner, *m_manageable);
        LinkStatusView(view, *panel);
        return;
    }
    if (view.ViewType() != std::type_index(typeid(TokenOperator::Enemy))) return;
    auto known = m_enemies.find(view.Guid());
    auto enemy = known == m_enemies.end() ? nullptr : known->second.lock();
    if (!enemy) {
        m_waiting[view.Guid()] = &view;
        return;
    }
    if (!m_enemyStatusSpawner) return;
    auto& panel = m_enemyStatusSpawner->Spawn();
    BindStatus(panel, *enemy);
    const bool isShow = m_field && m_field.Get()->IsShowEnemyHUD();
    panel.Setup(view.GetNode(), enemy, isShow, *m_manageable);
    panel.SetPartnerView(m_partnerStatusView.Get());
    LinkStatusView(view, panel);
}

void EnemyStatusLayoutView::BindStatus(EnemyStatusView& statusView, TokenOperator::Enemy& enemy) {
    OnUpdateLayout(statusView, enemy.SpawnIndex());
    Engine::Handle<EnemyStatusView> panel(&statusView);
    Engine::Handle<EnemyStatusLayoutView> self(this);
    enemy.SpawnIndexRP()
        .Subscribe([panel, self](int index) {
            auto* layout = self.Get();
            auto* view = panel.Get();
            if (layout && view) layout->OnUpdateLayout(*view, index);
        })
        .AddTo(statusView);
}

void EnemyStatusLayoutView::OnUpdateLayout(EnemyStatusView& statusView, int index) {
    if (index < 0 || index >= static_cast<int>(m_points.size())) throw Engine::ArgumentOutOfRangeError("index");
    auto* anchor = m_points[static_cast<std::size_t>(index)].Get();
    if (!anchor) return;
    if (auto* rt = statusView.GetNode().GetRectTransform()) anchor->SetSizeDelta(rt->SizeDelta());
    statusView.GetTransform().SetParent(anchor, false);
    anchor->GetNode().SetActive(false);
    anchor->GetNode().SetActive(true);
}

void EnemyStatusLayoutView::OnFocus(TokenOperator::Partner* partner, int index, TokenOperator::Enemy* enemy,
                                    bool fromPointer) {
    (void)fromPointer;
    if (!m_selectedCardData) {
        Engine::Log::Warning("選択されているカードがnull");
        return;
    }
    for (int idx = 0; idx < static_cast<int>(m_points.size()); ++idx) Focus(partner, idx, idx == index);
    TokenViewBase* view = nullptr;
    if (enemy && TryGetView(enemy->Guid(), view) && view) {
        m_battleTargetFocusCamera.Focus(view->GetTransform());
        EffectOn(*view);
    }
}

void EnemyStatusLayoutView::Focus(TokenOperator::Token* fromToken, int idx, bool isFocus) {
    auto* panel = PanelAt(idx);
    if (!panel) return;
    if (!isFocus || !m_selectedCardData) {
        panel->SetDamagePreview(0, false);
        return;
    }
    const auto& card = *m_selectedCardData;
    bool calculable = false;
    bool isPenetration = false;
    for (const auto& ability : card.MstCardAbilities()) {
        if (!ability) continue;
        calculable = calculable || ability->IsDamageCalculableAbility();
        isPenetration = isPenetration || ability->IsPenetrationDamageAbility();
    }
    const int damage = calculable ? card.GetTotalDamage() : 0;
    int attack = damage;
    if (fromToken)
        if (auto* container = fromToken->Container()) attack = container->CalcAffectAttackValue(damage, &card);
    const int extra = m_cardUsingAction && card.MstCard()
                          ? m_cardUsingAction->GetAdditionalExecuteCount(card.MstCard()->Category())
                          : 0;
    panel->SetDamagePreview(attack * (extra + 1), isPenetration);
}

bool EnemyStatusLayoutView::AllFocus(TokenOperator::Token* fromToken) {
    if (!m_selectedCardData) return false;
    bool any = false;
    for (const auto& ability : m_selectedCardData->MstCardAbilities())
        any = any || (ability && ability->IsAllFocusAbility());
    if (!any) return false;
    for (int idx = 0; idx < static_cast<int>(m_points.size()); ++idx) Focus(fromToken, idx, true);
    return true;
}

void EnemyStatusLayoutView::UnFocusAll() {
    for (int idx = 0; idx < static_cast<int>(m_points.size()); ++idx) Focus(nullptr, idx, false);
}

void EnemyStatusLayoutView::OnThinkingEntry(TokenOperator::Token* token, const BattleCardPtr& card) {
    if (!card) return;
    bool selects = false;
    for (const auto& ability : card->MstCardAbilities()) selects = selects || (ability && ability->IsSelectTargetAbility());
    if (!selects) return;
    m_selectedCardData = card;
    if (!AllFocus(token)) m_battleTargetFocusCamera.Begin();
}

void EnemyStatusLayoutView::OnThinkingExit() {
    m_selectedCardData = nullptr;
    m_battleTargetFocusCamera.End();
    if (m_currentEffect) m_currentEffect->Delete();
    m_currentEffect = nullptr;
    m_currentTokenView = Engine::Handle<TokenViewBase>();
}

void EnemyStatusLayoutView::EffectOn(TokenViewBase& tokenView) {
    if (m_currentTokenView.Get() == &tokenView) return;
    if (m_currentEffect) m_currentEffect->Delete();
    m_currentEffect = TargetEffect::Create(tokenView);
    m_currentTokenView = &tokenView;
}

void EnemyStatusLayoutView::EffectOff() {
    if (m_currentEffect) m_currentEffect->Delete();
    m_currentEffect = nullptr;
    m_currentTokenView = Engine::Handle<TokenViewBase>();
}

// ---- StatusViewSet ----

StatusViewSet::StatusViewSet(Engine::SceneNode& canvas, FieldView* field) {
    auto& root = StretchUi("StatusViews", canvas);
    m_partner = &EnemyStatusSpawner::BuildPartnerPanel(root, {-600.0f, -2.0f});
    auto& layoutNode = StretchUi("EnemyStatusLayoutView", root);
    std::vector<Engine::RectTransform*> points;
    for (int i = 0; i < 4; ++i)
        points.push_back(PlaceUi("StatusPoint" + std::to_string(i), layoutNode, {k_enemySlotX[i], -2.0f},
                                 {EnemyStatusSpawner::k_width, EnemyStatusSpawner::k_height})
                             .GetRectTransform());
    auto& spawnerNode = PlaceUi("EnemyStatusSpawner", root, {0.0f, 0.0f}, {10.0f, 10.0f});
    m_spawner = std::make_unique<EnemyStatusSpawner>(spawnerNode);
    auto& layout = layoutNode.AddComponent<EnemyStatusLayoutView>();
    layout.SetParts({points, m_spawner.get(), m_partner.Get(), field});
    m_layout = &layout;
    auto& intentNode = PlaceUi("NextEventActionView", root, {0.0f, 0.0f}, {10.0f, 10.0f});
    m_intents = &intentNode.AddComponent<NextEventActionView>();
}

void StatusViewSet::Setup(IManageableBattleAction& manageable) {
    if (auto* layout = m_layout.Get()) layout->Setup(manageable);
    if (auto* intents = m_intents.Get()) intents->Setup(manageable);
}

std::unique_ptr<StatusViewSet> AddStatusViews(Engine::SceneNode& canvas, FieldView* field) {
    return std::make_unique<StatusViewSet>(canvas, field);
}

}  // namespace Zelt::App::Battle::View
