#pragma once
// The special-card panel: the held special cards as a row of icons with their turns left, the active
// combination indicators, and the full face of the focused card. Also the shared icon loader, the
// member icons of an ability caption, and the icon view.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/assets/Asset.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/task/AsyncLock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/panels/AnimatableUI.h"

namespace Zelt::App::UI {

class SpecialCardIconView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_focus = "Focus";
    static constexpr const char* k_unfocus = "Unfocus";
    void SetParts(Engine::Ui::Image* icon, Engine::SceneNode* inUseMarker, Engine::Ui::Text* turnsText,
                  Engine::ClipPlayer* player);
    void Setup(SpecialCardDataPtr specialCardData);
    void SetFocus(bool isFocus);
    void SetTurnsLeft(int turns);
    void SetRayCastTarget(bool value);
    const std::string& CardId() const { return m_cardId; }
    Engine::Ui::Image* Icon() const { return m_icon.Get(); }
    Engine::SceneNode* InUseMarker() const { return m_inUseMarker.Get(); }
    std::string TurnsText() const { return m_turnsText ? m_turnsText->GetText() : std::string(); }
    bool TurnsTextShown() const { return m_turnsText && m_turnsText->GetNode().ActiveInHierarchy(); }

private:
    Engine::Task<> FillTask(SpecialCardDataPtr specialCardData);
    Engine::Task<> FocusTask(std::string state);

    Engine::Handle<Engine::Ui::Image> m_icon;
    Engine::Handle<Engine::SceneNode> m_inUseMarker;
    Engine::Handle<Engine::Ui::Text> m_turnsText;
    Engine::Handle<Engine::ClipPlayer> m_player;
    std::string m_cardId;
    Engine::Subscription m_turns;
};

// The process-wide sprite loader of special-card icons, bound to one owner at a time.
class SpecialCardIconManager {
public:
    static SpecialCardIconManager& Instance();
    void Setup(Engine::SceneNode& owner) { m_owner = &owner; }
    // Loads the icon with a use held by the owner; false when there is no owner or it does not load.
    Engine::Task<bool> GetIconTask(std::string address);

private:
    Engine::Handle<Engine::SceneNode> m_owner;
};

class AbilityTelopUnits : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_iconLimit = 3;
    void SetParts(std::vector<Engine::SceneNode*> units, std::vector<Engine::Ui::Image*> images);
    Engine::Task<> SetupTask(std::vector<std::string> addresses);

private:
    std::vector<Engine::Handle<Engine::SceneNode>> m_units;
    std::vector<Engine::Handle<Engine::Ui::Image>> m_images;
};

class SpecialCardPanel : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_notSet = -1;
    struct Parts {
        Engine::RectTransform* cardImagesPlaceHolder = nullptr;
        std::vector<Engine::RectTransform*> cardIconsPlaceHolders;
        Engine::SceneNode* indicator011 = nullptr;
        Engine::SceneNode* indicator110 = nullptr;
        Engine::SceneNode* indicator101 = nullptr;
        Engine::SceneNode* indicator111 = nullptr;
        std::string iconTemplateKey;
        std::string cardFaceTemplateKey;
        Engine::Ui::Button* cancelButton = nullptr;
    };
    void SetParts(const Parts& parts);

    Engine::Task<> SetupAsync();
    void Initialize();
    void OnFocus(int index, bool fromPointer, bool showGuide);
    void OnLostFocus();
    void OnScrollVertical(float value);
    Engine::Observable<Engine::Unit> OnCancelButtonClickAsObservable();

    Engine::RectTransform* CardImagesPlaceHolder() const { return m_cardImagesPlaceHolder.Get(); }
    const std::vector<Engine::Handle<Engine::RectTransform>>& CardIconsPlaceHolders() const { return m_cardIconsPlaceHolders; }
    std::vector<SpecialCardIconView*> SpecialCardIconViews() const;
    int CurrentFocusIndex() const { return m_currentFocusIndex; }
    const std::vector<std::string>& CardIds() const { return m_cardIds; }
    CommonSpecialCardUIImage* CardUI(int slot) const;
    bool IndicatorShown(int mask) const;
    Engine::Ui::Button* CancelButton() const { return m_cancelButton.Get(); }

protected:
    // Stands in for the system-initialised hook: the set-up starts on the first frame.
    void Start() override { SetupAsync().Forget(); }
    void OnDestroy() override;

private:
    Engine::Task<> AddTask(SpecialCardDataPtr card);
    void Remove(const SpecialCardDataPtr& card);
    Engine::Task<> FaceFocusTask(int index, bool showGuide);
    Engine::Task<> PrepareFaceTask(int index, bool showGuide);
    void RefreshIndicators();

    Engine::Handle<Engine::RectTransform> m_cardImagesPlaceHolder;
    std::vector<Engine::Handle<Engine::RectTransform>> m_cardIconsPlaceHolders;
    Engine::Handle<Engine::SceneNode> m_indicator011, m_indicator110, m_indicator101, m_indicator111;
    std::string m_iconTemplateKey;
    std::string m_cardFaceTemplateKey;
    Engine::Handle<Engine::Ui::Button> m_cancelButton;
    bool m_isSetup = false;
    std::vector<std::string> m_cardIds;
    std::vector<Engine::Handle<SpecialCardIconView>> m_iconViews;
    std::vector<Engine::Handle<CommonSpecialCardUIImage>> m_cardUIs;
    int m_currentFocusIndex = k_notSet;
    std::unique_ptr<Engine::CompositeDisposable> m_compositeDisposable = std::make_unique<Engine::CompositeDisposable>();
    Engine::CompositeDisposable m_deckSubscriptions;
    Engine::AsyncLock m_additions;
};

// Shows whether a special card can be used: "Valid" while at least one is held, "Invalid" when none.
// It follows later changes of the held cards (not the count at set-up), and only while it is shown.
class SpecialCardGuide : public AnimatableUI {
public:
    static constexpr const char* k_valid = "Valid";
    static constexpr const char* k_invalid = "Invalid";

    void Setup();
    void ChangeUIAnimation(int heldCount);
};

}  // namespace Zelt::App::UI
