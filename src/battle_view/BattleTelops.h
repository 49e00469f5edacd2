#pragma once
// The battle's full-screen pieces: the banner captions (telops) of the turns, of a formed special-card
// unit, of the area boss and of the battle's start, clear and game over; the reward view, which opens
// the reward panel and holds the battle's reward step until the panel is closed; the white fade of a
// quick familiar summon; and the red flash when the partner is hit at low health.

#include <memory>
#include <string>

#include "battle/tokens/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleHUD.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "save/records/BattleParameter.h"
#include "ui/panels/AnimatableUI.h"

namespace Zelt::App::UI {
class AbilityTelopUnits;
}
namespace Zelt::App::Mst::Class {
class SpecialCardGroup;
}

namespace Zelt::App::Battle::View {

class TelopViewBase : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_in = "in";
    // The banner's rest: invisible. Playing it cuts "in" short.
    static constexpr const char* k_out = "out";

    // A banner with a caption under node; the telop is at rest (invisible) until "in" plays.
    static void BuildBanner(TelopViewBase& telop, Engine::Color band);
    void SetAnimator(Engine::ClipPlayer* animator) { m_animator = animator; }
    Engine::ClipPlayer* Animator() const { return m_animator.Get(); }
    void SetCaption(Engine::Ui::Text* caption) { m_caption = caption; }
    Engine::Ui::Text* Caption() const { return m_caption.Get(); }

    void Setup(IManageableBattleAction&) override {}
    // Each event plays "in".
    void Subscribe(const Engine::Observable<Engine::Unit>& target);
    void PlayIn();
    // Plays "in" and waits for its end (at once without an animator).
    Engine::Task<> PlayInTask();
    bool IsPlayingIn() const;
    // Takes the banner off the screen at once if "in" still shows it.
    void Hide();

protected:
    void OnDestroy() override { m_subscriptions.Dispose(); }
    Engine::CompositeDisposable m_subscriptions;

private:
    Engine::Handle<Engine::ClipPlayer> m_animator;
    Engine::Handle<Engine::Ui::Text> m_caption;
};

class PlayerTurnTelopView final : public TelopViewBase {
public:
    void Setup(IManageableBattleAction& manageable) override;
};

class EnemyTurnTelopView final : public TelopViewBase {
public:
    void Setup(IManageableBattleAction& manageable) override;
};

class AbilityTelopView final : public TelopViewBase {
public:
    void SetParts(Engine::Ui::Text* descriptionText, UI::AbilityTelopUnits* units);
    void Setup(IManageableBattleAction& manageable) override;
    // Fills the unit's text and icons, then plays "in".
    void OnUnitFormed(const Mst::Class::SpecialCardGroup& group);
    Engine::Ui::Text* DescriptionText() const { return m_descriptionText.Get(); }

private:
    Engine::Handle<Engine::Ui::Text> m_descriptionText;
    Engine::Handle<UI::AbilityTelopUnits> m_units;
};

class BattleStartTelopView final : public TelopViewBase {};
class BattleGameClearTelopView final : public TelopViewBase {};
class BattleGameOverTelopView final : public TelopViewBase {};

// The area boss's caption; not a banner of its own. It announces the boss as the battle begins and
// then fades, so it stands over nothing the battle needs later.
class AreaBossTelopView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr float k_holdSeconds = 2.5f;
    static constexpr float k_fadeSeconds = 0.5f;
    void SetText(Engine::Ui::Text* text) { m_telopText = text; }
    Engine::Ui::Text* TelopText() const { return m_telopText.Get(); }
    void Setup(IManageableBattleAction& manageable) override;
    void ShowName(const std::string& name);

protected:
    void OnDestroy() override { m_subscriptions.Dispose(); }

private:
    Engine::Handle<Engine::Ui::Text> m_telopText;
    Engine::CompositeDisposable m_subscriptions;
};

// Opens the run's reward panel for the battle's rewards and releases the reward step once the player
// has pressed the panel's next button and the panel has closed (at once where no run installed one).
class RewardGetView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    // The tutorial the panel runs once it is open.
    static constexpr const char* k_tutorialKey = "Charm";

    void Setup(IManageableBattleAction& manageable) override;
    // The result's banner: the panel opens only once it has been shown to its end, so that a result
    // reached quickly (no voice to wait for) still lets the player read it.
    void SetResultTelop(TelopViewBase* telop) { m_resultTelop = telop; }
    Engine::Task<> OnRewardGet(std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack, ITaskHandler* handler);
    // The run's panel, when the run installed one.
    Engine::Task<> ShowRunRewardPanel(Helper::IRewardPanelMaker& maker, std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack);

protected:
    void OnDestroy() override { m_subscriptions.Dispose(); }

private:
    Engine::CompositeDisposable m_subscriptions;
    Engine::Handle<TelopViewBase> m_resultTelop;
};

// Covers a quick familiar summon with white.
class WhiteFadeEffectView final : public UI::AnimatableUI, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static WhiteFadeEffectView& Build(Engine::SceneNode& node);
    void Setup(IManageableBattleAction& manageable) override;
    Engine::Task<> PlayFade();

protected:
    bool IsPlayIdleAnimation() const override { return false; }
    void OnDestroy() override { m_subscriptions.Dispose(); }

private:
    Engine::CompositeDisposable m_subscriptions;
};

// The full-screen flash when the partner is hit at low health. The damage's step is the floating
// numbers' to release; this view only watches the stream.
class PartnerDamagedEffectView final : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_show = "Show";
    static constexpr int k_lowHealth = 20;
    static constexpr const char* k_circleMaskSize = "_CircleMaskSize";

    static PartnerDamagedEffectView& Build(Engine::SceneNode& node);
    void Setup(IManageableBattleAction& manageable) override;
    void OnDamaged(TokenOperator::Token* token, int damageValue);
    int FlashCount() const { return m_flashCount; }

    // The clear circle in the middle of the flash.
    float m_circleMaskSize = 0.8f;

private:
    int m_flashCount = 0;
};

// Projects a followed object into the local space of a canvas rectangle. The flat battle draws the
// field on the canvas itself, so no camera stands between them.
class InScreenCalc {
public:
    void Setup(Engine::Transform& canvasRect) { m_canvasRect = &canvasRect; }
    bool Execute(const Engine::Transform& followTarget, Engine::Vector2& localPosition) const;

private:
    Engine::Handle<Engine::Transform> m_canvasRect;
};

}  // namespace Zelt::App::Battle::View
