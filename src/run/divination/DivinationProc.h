#pragma once
// The divination that opens every new run: the partner in the run's costume, the starting deck and
// special card, the partner's divination animation with a voice, the crystal, the divination's reward
// pack through the reward panel (once: a resumed divination has no pack left), then the map.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "engine/anim/ClipDirector.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Reward {
class RewardGetPanel;
}
namespace Zelt::App::UI {
class CommonCardUIImage;
}

namespace Zelt::App::Divination {

enum class DivinationSelectableUIType { None = 0, Divination = 1, Skip = 2, Next = 3 };

enum class DivinationTimelineType {
    None = 0,
    Crystal = 1,
    tirwen_divination = 2,
    tovik_divination = 3,
    garnis_divination = 4,
    pernel_divination = 5,
    veyla_divination = 6,
    quessa_divination = 7,
    sefta_divination = 8,
    ulbe_divination = 9,
    elsade_divination = 10,
};

// The partner's animation: the character ID followed by "_divination"; None for other IDs.
DivinationTimelineType PartnerTimelineType(std::string_view characterID);
// The name of the deck's index-th card face: "Card_00" ... "Card_99", "Card_100" ...
std::string CardObjectName(int index);

// One animation of the scene: its player and its skip line (the first simple marker, or the end).
class DivinationTimeline {
public:
    DivinationTimeline(DivinationTimelineType type, Engine::ClipDirector& director);
    DivinationTimelineType Type() const { return m_type; }
    Engine::ClipDirector* Director() const { return m_director.Get(); }
    double LineTime() const;
    bool IsSkipLineSurpassed() const;
    void EndTimeline();

private:
    DivinationTimelineType m_type;
    Engine::Handle<Engine::ClipDirector> m_director;
    std::optional<double> m_skipTime;
};

class DivinationSelectableButtonView final : public UI::SelectableButtonHover {
public:
    static constexpr bool kCloneable = false;
    DivinationSelectableUIType m_selectableUIType = DivinationSelectableUIType::None;
};

class DivinationProc;

// A card face of the deck row: the pointer resting on it shows the card at a readable size above the row.
class DivinationCardHover final : public Engine::Component,
                                  public Engine::Ui::IPointerEnterHandler,
                                  public Engine::Ui::IPointerMoveHandler,
                                  public Engine::Ui::IPointerExitHandler {
public:
    static constexpr bool kCloneable = false;
    void SetOwner(DivinationProc* owner) { m_owner = owner; }
    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerMove(Engine::Ui::PointerEvent& e) override;
    void OnPointerExit(Engine::Ui::PointerEvent& e) override;

private:
    void Take();
    Engine::Handle<DivinationProc> m_owner;
    Engine::Ui::RestingPointerGuard m_pointer;
};

class DivinationProc final : public SceneManagement::SceneBase<DivinationProc> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "Divination";
    static constexpr const char* k_voiceGroupID = "divination_voice_1";
    static constexpr const char* k_wipeAssetAddress = "WipeAsset/Wipe_Simple";
    static constexpr const char* k_cardObjectNamingConvention = "Card_{n}";
    // The crystal's pictures, drawn by the scene.
    static constexpr const char* k_crystalSprite = "Divination/Crystal";
    static constexpr const char* k_crystalGlowSprite = "Divination/CrystalGlow";
    static constexpr int k_skipDelayFrames = 5;
    // The scene's own animations (seconds): the partner's, with its voice and skip marks, and the crystal.
    static constexpr double k_partnerSeconds = 4.0;
    static constexpr double k_partnerVoiceTime = 0.8;
    static constexpr double k_partnerSkipLine = 3.6;
    static constexpr double k_crystalSeconds = 2.4;
    static constexpr double k_crystalSkipLine = 2.0;

    Engine::Task<> OnStartScene() override;
    void Update() override;

    bool IsInitialized() const { return m_isInitialized; }
    DivinationTimeline* GetTimeline(DivinationTimelineType type);
    DivinationTimelineType PartnerType() const { return m_partnerType; }
    DivinationSelectableButtonView* DivinationButton() const { return m_divinationButton.Get(); }
    DivinationSelectableButtonView* NextButton() const { return m_nextButton.Get(); }
    Engine::SceneNode* CardRoot() const { return m_cardRoot.Get(); }
    Engine::Ui::Image* PartnerGlow() const { return m_partnerGlow.Get(); }
    Engine::Ui::Image* Crystal() const { return m_crystal.Get(); }
    Engine::Ui::Image* CrystalGlow() const { return m_crystalGlow.Get(); }
    Engine::SceneNode* SpecialCardRoot() const { return m_specialCardRoot.Get(); }
    Reward::RewardGetPanel* Panel() const;
    // The enlarged face of the row's card under the pointer, and which row card it shows (null: none).
    UI::CommonCardUIImage* CardPreview() const { return m_cardPreview.Get(); }
    const Engine::SceneNode* PreviewedCard() const { return m_previewedCard.Get(); }
    void ShowCardPreview(Engine::SceneNode& card);
    void HideCardPreview(const Engine::SceneNode& card);
    // How many actions the run loop has handled, and the voice asked for during the partner's animation.
    int HandledActions() const { return m_handledActions; }
    bool IsVoiceRequested() const { return m_voiceRequested; }

private:
    void BuildView();
    DivinationSelectableButtonView& MakeButton(const std::string& name, DivinationSelectableUIType type, const std::string& textKey);
    void Publish(DivinationSelectableUIType type);
    Engine::Task<> StartTask();
    Engine::Task<> RunTask();
    Engine::Task<bool> RunViewEventTask(DivinationSelectableUIType type);
    Engine::Task<> PlayTimelineTask(DivinationTimelineType type);
    Engine::Task<> SkipTask(DivinationTimelineType type);
    Engine::Task<> PlayDivinationTimelineTask();
    Engine::Task<> PlayCrystalTimelineTask();
    Engine::Task<> GrantRewardTask();
    Engine::Task<> CreateCardViewsTask();
    // The deck row built again from the deck as it is now.
    Engine::Task<> RefreshCardViewsTask();
    void BindInput();
    void ShowButton(DivinationSelectableButtonView* button);

    std::shared_ptr<SceneManagement::DivinationArgs> m_args;
    bool m_isAnimationSkip = false;
    DivinationTimelineType m_partnerType = DivinationTimelineType::None;
    std::vector<DivinationTimeline> m_timelines;
    Engine::Handle<Engine::SceneNode> m_canvas;
    Engine::Handle<Engine::SceneNode> m_cardRoot;
    Engine::Handle<Engine::SceneNode> m_specialCardRoot;
    Engine::Handle<Engine::SceneNode> m_characterRoot;
    Engine::Handle<Engine::Ui::Image> m_partnerGlow;
    Engine::Handle<Engine::Ui::Image> m_crystal;
    Engine::Handle<Engine::Ui::Image> m_crystalGlow;
    Engine::Handle<Engine::Ui::Text> m_fortune;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<DivinationSelectableButtonView> m_divinationButton;
    Engine::Handle<DivinationSelectableButtonView> m_nextButton;
    Engine::Handle<Engine::SceneNode> m_panelNode;
    Engine::Handle<UI::CommonCardUIImage> m_cardPreview;
    Engine::Handle<Engine::SceneNode> m_previewedCard;
    std::vector<Engine::DisposablePtr> m_inputs;
    std::optional<Engine::Subscription> m_select;
    std::vector<Engine::Subscription> m_buttonSubscriptions;
    std::vector<DivinationSelectableUIType> m_published;
    bool m_handling = false;
    bool m_isInitialized = false;
    bool m_voiceRequested = false;
    int m_handledActions = 0;
};

void RegisterDivinationScene();

}  // namespace Zelt::App::Divination
