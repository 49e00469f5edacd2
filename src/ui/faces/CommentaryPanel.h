#pragma once
// The keyword commentary panel: bound to a commentable widget, it stacks one banner per entry in up to
// two columns beside the widget (or in as many side by side as its owner asks for, where a tall column
// has no room), or shows a small guide while closed. The controller is the scene-wide
// access point that binds the panel to the selected widget.

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/util/SingletonActor.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "engine/task/AsyncLock.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/Selectable.h"
#include "ui/faces/CommentaryBanners.h"
#include "ui/faces/ICommentableUI.h"

namespace Zelt::App::UI {

// Shows and hides a part through its "Show" and "Hide" states (when its player has them) and its
// canvas group's alpha.
class ShowHidePart {
public:
    ShowHidePart() = default;
    explicit ShowHidePart(Engine::SceneNode* node);
    Engine::Task<> ShowTask(Engine::CancellationToken ct = {});
    Engine::Task<> HideTask(Engine::CancellationToken ct = {});
    void HideIdle();
    bool IsShown() const;

private:
    Engine::Handle<Engine::SceneNode> m_node;
};

class CommentaryPanel : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr float k_columnHeightLimit = 1000.0f;
    static constexpr int k_maxColumns = 4;
    static constexpr const char* k_placeTag = "CommentaryPlace";

    struct Parts {
        Engine::SceneNode* guide = nullptr;
        Engine::SceneNode* panel = nullptr;
        Engine::RectTransform* contentRoot1 = nullptr;
        Engine::RectTransform* contentRoot2 = nullptr;
        Engine::Ui::Button* openButton = nullptr;
        std::string commentaryBannerKey;
        std::string unitAbilityBannerKey;
    };
    void SetParts(const Parts& parts);

    void SetupGlossaryObserver(ICommentableUI* commentableUI);
    Engine::Task<> SetupGlossaryObserverTask(ICommentableUI* commentableUI, Engine::CancellationToken ct);
    void OpenPanel();
    void ClosePanel();
    void HidePanel();
    void TogglePanel();
    Engine::Observable<Engine::Unit> OnOpenButtonClickAsObservable();
    bool IsOpenButton(const Engine::SceneNode& node) const;

    bool IsPanelOpen() const { return m_isPanelOpen; }
    bool IsHide() const { return m_isHide; }
    bool IsGuideAvail() const { return m_isGuideAvail; }
    bool IsCommentaryAreaShown() const { return m_panelAnimation.IsShown(); }
    bool IsGuideShown() const { return m_guideAnimation.IsShown(); }
    Engine::RectTransform* ContentRoot1() const { return m_contentRoot1.Get(); }
    Engine::RectTransform* ContentRoot2() const { return m_contentRoot2.Get(); }
    // The columns side by side, 0 and 1 being the two content roots; null past the last.
    Engine::RectTransform* Column(int index) const {
        return index >= 0 && index < k_maxColumns ? m_columns[static_cast<std::size_t>(index)].Get() : nullptr;
    }
    // The rented banners of both kinds, in each column's child order: column 1 first.
    std::vector<CommentaryBannerBase*> RentedBanners() const;
    // 0: one column, which overflows into the second past the height limit. Otherwise the banners, in
    // their order, fill this many columns (at most k_maxColumns) side by side, top to bottom, one row
    // fewer for the last where they do not come out even; the columns turn left of the widget and
    // rise together as one.
    void SetColumnCount(int columns);
    int ColumnCount() const { return m_columnCount; }
    // The rows a column count gives this many banners, and the columns they then fill.
    static int RowsFor(int banners, int columns);
    static int ColumnsFilled(int banners, int columns);
    // The size, before the panel's scale, that this many banners take in this many columns side by side:
    // the rented banners' own sizes in their order, and `unmade` for each one not rented yet.
    Engine::Vector2 SideBySideSize(int banners, int columns, Engine::Vector2 unmade) const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Engine::Task<> MakeBannerTask(CommentaryEntry entry, Engine::CancellationToken ct);
    Engine::Task<> MakeUnitAbilityBannerTask(std::shared_ptr<const Mst::Class::SpecialCardGroup> group,
                                             Engine::CancellationToken ct);
    Engine::Task<> PlaceBannerTask(CommentaryBannerBase& banner, Engine::CancellationToken ct);
    void EnsurePools();
    void ReturnBanners();
    void FollowAnchor();
    // Places a column by the anchor's corners and moves the corners on for the next column.
    void ArrangeColumn(Engine::RectTransform& column, std::array<Engine::Vector3, 4>& corners);
    void ArrangeSideBySide(const std::array<Engine::Vector3, 4>& corners);
    // Moves the banners into the columns the column count gives them.
    void SpreadColumns();
    void GatherIntoFirstColumn();

    ShowHidePart m_guideAnimation;
    ShowHidePart m_panelAnimation;
    Engine::Handle<Engine::RectTransform> m_contentRoot1;
    Engine::Handle<Engine::RectTransform> m_contentRoot2;
    // The two columns and the copies of the second made for more side by side.
    std::array<Engine::Handle<Engine::RectTransform>, k_maxColumns> m_columns;
    int m_columnCount = 0;
    Engine::Handle<Engine::Ui::Button> m_openButton;
    Engine::Handle<Engine::RectTransform> m_parentRectTransform;
    Engine::Handle<Engine::RectTransform> m_keepClearBelow;
    const CommentaryEntryList* m_glossaryIDs = nullptr;
    Engine::Subscription m_glossaryObserver;
    bool m_isPanelOpen = true;
    bool m_isHide = false;
    bool m_isGuideAvail = false;
    std::optional<Engine::CancellationTokenSource> m_setupCTS;
    Engine::AsyncLock m_setupSemaphore;
    std::string m_commentaryBannerKey;
    std::string m_unitAbilityBannerKey;
    std::unique_ptr<CommentaryBannerPool<CommentaryBanner>> m_commentaryBannerPool;
    std::unique_ptr<CommentaryBannerPool<UnitAbilityBanner>> m_unitAbilityBannerPool;
    std::vector<Engine::Handle<CommentaryBanner>> m_commentaryBanners;
    std::vector<Engine::Handle<UnitAbilityBanner>> m_unitAbilityBanners;
    // Both kinds in the order they were rented.
    std::vector<Engine::Handle<CommentaryBannerBase>> m_banners;
};

class CommentaryPanelController : public ZeltKit::SingletonActor<CommentaryPanelController> {
public:
    static constexpr bool kCloneable = false;
    void SetPanel(CommentaryPanel* panel) { m_commentaryPanel = panel; }
    CommentaryPanel* Panel() const { return m_commentaryPanel.Get(); }

    void OpenCommentaryPanel();
    void CloseCommentaryPanel();
    void ToggleCommentaryPanel();
    void HideCommentaryPanel();
    void CleanUpCommentaryPanel();
    bool IsOpened() const;
    Engine::Observable<Engine::Unit> OnOpenButtonClickAsObservable();
    // The selection follower: binds the panel to the selected object's commentable widget.
    void OnSelectionUpdated(Engine::SceneNode* selected);

protected:
    void AwakeChild() override {}
    void Update() override;

private:
    Engine::Handle<CommentaryPanel> m_commentaryPanel;
    Engine::Handle<Engine::SceneNode> m_lastSelected;
    bool m_hasLastSelected = false;
};

}  // namespace Zelt::App::UI
