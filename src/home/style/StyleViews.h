#pragma once
// The point exchange's views, built in code: the two tabs, the list of style levels with their marks,
// the point preview and the preview of the charm or card a level unlocks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/input/KeyHints.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "home/style/StyleModel.h"
#include "master/records/StyleAbility.h"
#include "ui/common/BackButton.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/ICommentableUI.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Home::Exchange {

// One entry of the list: a style level, its price and its marks; the glossary terms of the charm or
// card it unlocks feed the commentary panel.
class StyleAbilityUI : public UI::SelectableButton, public UI::ICommentableUI {
public:
    Engine::RectTransform* CommentableRectTransform() const override { return m_commentaryRoot.Get(); }
    const UI::CommentaryEntryList* CommentableGlossaryIDs() const override { return &m_commentableGlossaryIDs; }

    struct Parts {
        Engine::Ui::Text* abilityText = nullptr;
        Engine::Ui::Text* needPointText = nullptr;
        Engine::Ui::Text* styleText = nullptr;
        Engine::SceneNode* unlockUI = nullptr;
        Engine::SceneNode* unlockMark = nullptr;
        Engine::SceneNode* checkMark = nullptr;
        Engine::SceneNode* selectionMark = nullptr;
        Engine::SceneNode* newMark = nullptr;
    };
    void SetParts(const Parts& parts);

    // styleName: the level's style, since both styles' levels share one list.
    void Setup(std::shared_ptr<const Mst::Class::StyleLevel> level, const std::string& styleName,
               Engine::RectTransform* commentaryRoot);
    void UnlockAbility();
    // Clears the level's new mark: out of the unconfirmed list, saved, hidden.
    void HideNewMark();
    bool CheckMark() const;
    void SetCheckMark(bool isOn);
    bool IsNewMarkShown() const;
    bool IsUnlockShown() const;
    const std::shared_ptr<const Mst::Class::StyleLevel>& MstStyleLevel() const { return m_level; }
    std::shared_ptr<const Mst::Class::StyleAbility> Ability() const;

private:
    static void Show(const Engine::Handle<Engine::SceneNode>& node, bool isActive);

    Engine::Handle<Engine::Ui::Text> m_abilityText;
    Engine::Handle<Engine::Ui::Text> m_needPointText;
    Engine::Handle<Engine::Ui::Text> m_styleText;
    Engine::Handle<Engine::SceneNode> m_unlockUI;
    Engine::Handle<Engine::SceneNode> m_unlockMark;
    Engine::Handle<Engine::SceneNode> m_checkMark;
    Engine::Handle<Engine::SceneNode> m_checkmark;
    Engine::Handle<Engine::SceneNode> m_newMark;
    std::shared_ptr<const Mst::Class::StyleLevel> m_level;
    Engine::Handle<Engine::RectTransform> m_commentaryRoot;
    UI::CommentaryEntryList m_commentableGlossaryIDs;
};

// The points now and after the purchase; the after-point turns the not-enough colour below zero.
class ReputationPointPreviewUI : public Engine::Component {
public:
    void SetTexts(Engine::Ui::Text* current, Engine::Ui::Text* after, Engine::SceneNode* afterRoot);
    void SetupCurrentAndNeedPoint(int currentPoint, int needPoint, bool isActiveAfterPoint);
    void SetActiveAfterPoint(bool isActive);
    std::string CurrentText() const;
    std::string AfterText() const;
    bool IsAfterPointActive() const;
    bool IsAfterPointNotEnough() const { return m_isNotEnough; }

    static constexpr Engine::Color k_notEnoughPointColor{0.95f, 0.28f, 0.25f, 1.0f};

private:
    Engine::Handle<Engine::Ui::Text> m_currentPointText;
    Engine::Handle<Engine::Ui::Text> m_afterPointText;
    Engine::Handle<Engine::SceneNode> m_afterRoot;
    Engine::Color m_defaultColor = Engine::Color::White();
    bool m_isNotEnough = false;
};

// The two tabs: permanent abilities on the left, next-run bonuses on the right.
class StyleTabView : public Engine::Component {
public:
    void SetParts(Engine::Ui::Text* left, Engine::Ui::Text* right, Engine::Ui::Button* leftButton, Engine::Ui::Button* rightButton);
    // The captions; each tab names the key that switches to it, on the device used last.
    void SetCaptions(std::string permanent, std::string bonus);
    void ShowKeys(InputManagement::KeyDevice device);
    InputManagement::KeyDevice ShownKeys() const { return m_keys; }
    void Setup(bool isPermanent);
    bool IsPermanentShown() const { return m_isPermanentShown; }
    Engine::Ui::Button* LeftButton() const { return m_leftButton.Get(); }
    Engine::Ui::Button* RightButton() const { return m_rightButton.Get(); }

private:
    Engine::Handle<Engine::Ui::Text> m_left;
    Engine::Handle<Engine::Ui::Text> m_right;
    Engine::Handle<Engine::Ui::Button> m_leftButton;
    Engine::Handle<Engine::Ui::Button> m_rightButton;
    std::string m_permanentCaption, m_bonusCaption;
    InputManagement::KeyDevice m_keys = InputManagement::KeyDevice::Keyboard;
    Engine::DisposablePtr m_followDevice;
    bool m_isPermanentShown = true;
};

// The list of style levels with its focus group, the point preview, the unlock preview and the counters.
class StyleEnhanceView : public Engine::Component {
public:
    struct Parts {
        UI::SelectableUIGroup* group = nullptr;
        Engine::SceneNode* content = nullptr;
        Engine::Ui::ScrollRect* scrollArea = nullptr;
        ReputationPointPreviewUI* pointPreview = nullptr;
        UI::CharmInformationWindow* charmWindow = nullptr;
        // Where the keyword commentary opens: inside the detail, over the card or charm it explains.
        Engine::RectTransform* commentaryAnchor = nullptr;
        UI::CommonCardUIImage* cardImage = nullptr;
        Engine::Ui::Text* maxUnlockCountText = nullptr;
        Engine::Ui::Text* unlockCountText = nullptr;
        Engine::Ui::Text* emptyText = nullptr;
        UI::CommentaryPanel* commentary = nullptr;
    };
    void SetParts(const Parts& parts);
    // Fills the charm window or the card face for a charm or card unlock; by default their own set-ups.
    using PreviewLoader = std::function<Engine::Task<>(const Mst::Class::StyleAbility& ability, Engine::CancellationToken ct)>;
    void SetPreviewLoader(PreviewLoader loader) { m_previewLoader = std::move(loader); }

    Engine::Task<> SetupTask(std::vector<StyleAbilityData> abilityDataList, int reputationPoint,
                             std::function<std::string(const std::string& styleID)> styleName = {});
    void Clear();
    void SetUnlockCount(int unlockCount, int maxCount);
    // After a purchase: the new points without an after-point, and the new permanent count.
    void UnlockAbility(int unlockCount, int reputationPoint);
    Engine::Observable<StyleAbilityUI*> OnSelectedAbilityUI() const;
    void SelectChanged(StyleAbilityUI* ui, bool isUnlockedAbility);
    Engine::Task<> SetInfoTask(StyleAbilityUI* ui, bool isUnlockedAbility);
    [[nodiscard]] Engine::Subscription Scroll(const Engine::Observable<float>& values);
    // Opens or closes the commentary of the current entry; nothing when it has no terms.
    void ToggleCommentary();
    UI::CommentaryPanel* Commentary() const { return m_commentary.Get(); }
    Engine::Observable<UI::SelectableUIBase*> OnAnySubmitAsObservable() const;
    const std::vector<Engine::Handle<StyleAbilityUI>>& StyleAbilityUIList() const { return m_styleAbilityUIList; }
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_selectableUIGroup.Get(); }
    StyleAbilityUI* CurrentSelectUI() const { return m_currentSelectUI.Get(); }
    ReputationPointPreviewUI* PointPreview() const { return m_pointPreviewUI.Get(); }
    bool IsCharmWindowShown() const;
    bool IsCardShown() const;
    std::string UnlockCountText() const;
    std::string MaxUnlockCountText() const;

protected:
    void OnDestroy() override;

private:
    StyleAbilityUI* CreateAbilityUI(const StyleAbilityData& abilityData, int index, const std::string& styleName);
    void SetButtonLinks();
    Engine::Task<> ShowAbilityInfomationTask(std::shared_ptr<const Mst::Class::StyleAbility> ability, Engine::CancellationToken ct);
    void CancelPreview();

    Engine::Handle<UI::SelectableUIGroup> m_selectableUIGroup;
    Engine::Handle<Engine::SceneNode> m_content;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    Engine::Handle<ReputationPointPreviewUI> m_pointPreviewUI;
    Engine::Handle<UI::CharmInformationWindow> m_charmInformationWindow;
    Engine::Handle<Engine::RectTransform> m_commentaryAnchor;
    Engine::Handle<UI::CommonCardUIImage> m_commonCardUIImage;
    Engine::Handle<Engine::Ui::Text> m_maxUnlockCountText;
    Engine::Handle<Engine::Ui::Text> m_unlockCountText;
    Engine::Handle<Engine::Ui::Text> m_emptyText;
    Engine::Handle<UI::CommentaryPanel> m_commentary;
    Engine::Handle<StyleAbilityUI> m_currentSelectUI;
    std::shared_ptr<Engine::CancellationTokenSource> m_cts;
    PreviewLoader m_previewLoader;
    Engine::Subscription m_updateSelectItemDisposable;
    std::vector<Engine::Handle<StyleAbilityUI>> m_styleAbilityUIList;
    int m_reputationPoint = 0;
};

// The screen's views as the builder made them.
struct StyleSceneViews {
    StyleTabView* tab = nullptr;
    StyleEnhanceView* enhance = nullptr;
    UI::BackButton* back = nullptr;
};

// Builds the screen's views under canvas (a stretched UI node under a canvas).
StyleSceneViews BuildStyleViews(Engine::SceneNode& canvas);

}  // namespace Zelt::App::Home::Exchange
