/*
 * Turns battle events into full-screen views: each view's setup looks up a battle action or stream
 * and subscribes to it, and the handler then plays a clip state, fades a text or opens the reward
 * panel. Banners and screen effects share one mechanism, in which a clip player runs timed states
 * and a fade component turns the current state into the alpha of a canvas group. The reward view
 * is the one that holds the battle up, since it waits for the result banner and the panel before
 * it completes the handler it was given. Coroutines that touch their view after a wait first test
 * a handle to it, because the view can be destroyed meanwhile.
 */
#include "battle_view/BattleTelops.h"

#include "app/scenes/SceneShellServices.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Token.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/anim/UiTween.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "master/records/SpecialCardGroup.h"
#include "ui/common/ClipStateFade.h"
#include "ui/deck/SpecialCardPanel.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::Battle::View {

namespace {


// A canvas group whose alpha follows the states of the node's animation-state player.
Engine::ClipPlayer& FadePlayer(Engine::SceneNode& node, const char* clips,
                               std::initializer_list<std::pair<const char*, std::vector<UI::ClipStateFade::Key>>> keys) {
    // The group starts at alpha 0, so the node stays invisible until a state plays, and it lets
    // the pointer through even while it is shown. The state names in the keys must match those in
    // the clips' JSON, or the fade has no curve for the state that plays.
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetAlpha(0.0f);
    auto& player = node.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(clips));
    auto& fade = node.AddComponent<UI::ClipStateFade>();
    fade.SetClipPlayer(&player);
    fade.SetGroup(&group);
    for (const auto& [state, stateKeys] : keys) fade.Map(state, stateKeys);
    return player;
}

}  // namespace

// ---- telops

void TelopViewBase::BuildBanner(TelopViewBase& telop, Engine::Color band) {
    // Band and caption are both children of the telop's node, which carries the canvas group, so
    // one alpha fades them together.
    auto& node = telop.GetNode();
    auto& image = Stretched("Band", node).AddComponent<Engine::Ui::Image>();
    image.SetColor(band);
    image.SetRaycastTarget(false);
    auto& caption = Stretched("Caption", node).AddComponent<Engine::Ui::Text>();
    caption.SetFontSize(72.0f);
    caption.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    caption.SetRaycastTarget(false);
    telop.SetCaption(&caption);
    // Key times run from 0 to 1 whatever the state's length, as fractions of it. "in" lasts 1.2 s:
    // it is opaque from 0.15 * 1.2 = 0.18 s to 0.8 * 1.2 = 0.96 s, then fades out by the end.
    telop.SetAnimator(&FadePlayer(node, R"({"states": [{"name": "in", "length": 1.2}, {"name": "out", "length": 0.05}]})",
                                  {{k_in, {{0.0f, 0.0f}, {0.15f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}}},
                                   {k_out, {{0.0f, 0.0f}, {1.0f, 0.0f}}}}));
}

// The callback captures a bare this. That holds because OnDestroy disposes m_subscriptions, so the
// subscription ends with the telop.
void TelopViewBase::Subscribe(const Engine::Observable<Engine::Unit>& target) {
    m_subscriptions.Add(target.Subscribe([this](const Engine::Unit&) { PlayIn(); }));
}

void TelopViewBase::PlayIn() {
    if (auto* animator = m_animator.Get()) animator->Play(k_in);
}

bool TelopViewBase::IsPlayingIn() const {
    auto* animator = m_animator.Get();
    return animator && animator->IsPlaying(k_in);
}

// The test does two jobs: a banner that has ended or never started is left alone, and a true
// result proves the animator exists, so it is used without a null check.
void TelopViewBase::Hide() {
    if (IsPlayingIn()) m_animator.Get()->Play(k_out);
}

// The wait carries the telop's destroy token, so it does not outlast the banner.
Engine::Task<> TelopViewBase::PlayInTask() {
    PlayIn();
    if (auto* animator = m_animator.Get())
        co_await ClipPlayerExtensions::WaitForAnimationTask(*animator, k_in, DestroyToken());
}

// A battle without this action leaves the banner unsubscribed and therefore invisible.
void PlayerTurnTelopView::Setup(IManageableBattleAction& manageable) {
    if (auto* start = manageable.GetAction<PlayerTurnStartAction>()) Subscribe(start->OnTurnStartAsObservable());
}

void EnemyTurnTelopView::Setup(IManageableBattleAction& manageable) {
    if (auto* start = manageable.GetAction<EnemyTurnStartAction>()) Subscribe(start->OnTurnStartAsObservable());
}

void AbilityTelopView::SetParts(Engine::Ui::Text* descriptionText, UI::AbilityTelopUnits* units) {
    m_descriptionText = descriptionText;
    m_units = units;
}

void AbilityTelopView::Setup(IManageableBattleAction& manageable) {
    if (auto* use = manageable.GetAction<SpecialCardUsingAction>()) {
        // The stream can deliver an empty group; it is skipped, and the banner does not play.
        m_subscriptions.Add(use->OnUnitFormedAsObservable().Subscribe([this](const auto& group) {
            if (group) OnUnitFormed(*group);
        }));
    }
}

// The text is set before "in" starts, so the banner never opens with the last unit's description.
// Setting up the icons is only started here, not awaited, so the banner does not wait for it.
void AbilityTelopView::OnUnitFormed(const Mst::Class::SpecialCardGroup& group) {
    Engine::Log::Info("AbilityTelopView:SetupText:specialCardGroup ID=[" + group.ID().Str() + "]");
    if (auto* text = m_descriptionText.Get()) text->SetText(group.CombinationAbilityText().Str());
    if (auto* units = m_units.Get()) {
        std::vector<std::string> addresses;
        for (const auto& address : group.CombinationIconAddress()) addresses.push_back(address.Str());
        units->SetupTask(std::move(addresses)).Forget();
    }
    PlayIn();
}

void AreaBossTelopView::Setup(IManageableBattleAction& manageable) {
    if (auto* start = manageable.GetAction<BattleStartAction>()) {
        m_subscriptions.Add(start->OnUpdateBossTelopNameAsObservable().Subscribe(
            [this](const std::string& name) { ShowName(name); }));
    }
}

void AreaBossTelopView::ShowName(const std::string& name) {
    auto* text = m_telopText.Get();
    if (!text) return;
    // A fade left from an earlier name would go on lowering the alpha of the new one, so it is
    // killed first.
    Engine::Tween::Kill(*text);
    text->SetText(name);
    auto color = text->GetColor();
    // An earlier fade may have left the alpha anywhere down to 0; only the alpha is reset, the
    // text keeps its colour.
    color.a = 1.0f;
    text->SetColor(color);
    // The name stands for 2.5 s and fades over 0.5 s, so it is gone after 3 s. A second name at 1
    // s starts the count again and is gone at 4 s.
    Engine::Tween::Fade(*text, 0.0f, k_fadeSeconds).SetDelay(k_holdSeconds);
}

// ---- reward

void RewardGetView::Setup(IManageableBattleAction& manageable) {
    if (auto* reward = manageable.GetAction<BattleRewardGetAction>()) {
        m_subscriptions.Add(reward->OnRewardGetAsObservable().Subscribe(
            [this](const RewardGetEvent& e) { OnRewardGet(std::get<0>(e), std::get<1>(e)).Forget(); }));
    }
}

Engine::Task<> RewardGetView::OnRewardGet(std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack,
                                          ITaskHandler* handler) {
    Engine::Log::Info("<color=red>Reward Get;</color>");
    // With no result banner, or one already over, the panel opens without a wait.
    if (auto* telop = m_resultTelop.Get(); telop && telop->IsPlayingIn()) {
        // A handle, not the bare pointer, goes into the polled condition: a banner destroyed
        // during the wait ends it instead of being read.
        const Engine::Handle<TelopViewBase> live(telop);
        try {
            auto shown = Engine::WaitUntil([live] { return !live || !live->IsPlayingIn(); }, Engine::FramePhase::Update,
                                           DestroyToken());
            co_await shown;
        } catch (const Engine::OperationCanceledError&) {
            co_return;
        }
    }
    // ShowRunRewardPanel catches the panel's errors and cancellations itself, so a panel that
    // fails still leads on to the completion of the handler below.
    if (auto maker = Helper::RewardPanels::Maker()) {
        co_await ShowRunRewardPanel(*maker, std::move(pack));
    } else {
        // A battle played alone has no run to take the rewards into: it goes on.
        ZELT_LOG_INFO("RewardGetView: no reward panel is installed; the rewards are not shown");
    }
    if (handler) handler->DoComplete();
}

Engine::Task<> RewardGetView::ShowRunRewardPanel(Helper::IRewardPanelMaker& maker,
                                                 std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack) {
    const Engine::Handle<RewardGetView> self(this);
    try {
        auto panel = maker.Make(GetNode(), "Common", pack);
        // Without a panel the method returns before the HUD message is sent, so the HUD stays as
        // it was.
        if (!panel) co_return;
        Engine::MessageBroker::Default().Publish(HUDChangeData(HUDType::PartnerStatus | HUDType::SpecialCardPanel, true));
        auto open = panel->OpenTask();
        co_await open;
        if (!self) co_return;
        // A tutorial that fails or is cut short must not take the panel with it: the rewards wait for
        // the player's Next whatever became of the tutorial.
        try {
            auto tutorial = SceneManagement::SceneShellServices::RunTutorialTask(k_tutorialKey, DestroyToken());
            co_await tutorial;
        } catch (const Engine::OperationCanceledError&) {
            // A cancellation can come from two sides. If this view is gone or going, the method
            // stops; if only the tutorial was cancelled, it falls through to the wait for the next
            // button.
            if (!self || DestroyToken().IsCancellationRequested()) co_return;
            Engine::Log::Warning("RewardGetView: the reward tutorial was cancelled; the panel stays open");
        } catch (const std::exception& e) {
            if (!self) co_return;
            Engine::Log::Warning(std::string("RewardGetView: the reward tutorial failed (") + e.what() + "); the panel stays open");
        }
        auto next = panel->WaitNextButtonSubmitTask();
        co_await next;
        auto close = panel->CloseTask();
        co_await close;
    } catch (const Engine::OperationCanceledError&) {
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

// ---- screen effects

WhiteFadeEffectView& WhiteFadeEffectView::Build(Engine::SceneNode& node) {
    auto& white = Stretched("White", node).AddComponent<Engine::Ui::Image>();
    white.SetColor(Engine::Color::White());
    white.SetRaycastTarget(false);
    // "Show" lasts 0.6 s: white is full at 0.4 * 0.6 = 0.24 s and gone at the end.
    auto& player = FadePlayer(node, R"({"states": [{"name": "Show", "length": 0.6}, {"name": "Hide", "length": 0.1}]})",
                              {{"Show", {{0.0f, 0.0f}, {0.4f, 1.0f}, {1.0f, 0.0f}}}, {"Hide", {{0.0f, 0.0f}}}});
    // The player rests disabled; PlayFade enables it just for the length of "Show".
    player.SetEnabled(false);
    auto& view = node.AddComponent<WhiteFadeEffectView>();
    view.SetClipPlayer(&player);
    return view;
}

void WhiteFadeEffectView::Setup(IManageableBattleAction& manageable) {
    if (auto* use = manageable.GetAction<SpecialCardUsingAction>()) {
        m_subscriptions.Add(use->OnLoadFamiliarStartAsObservable().Subscribe(
            [this](const Engine::Unit&) { PlayFade().Forget(); }));
    }
}

Engine::Task<> WhiteFadeEffectView::PlayFade() {
    const Engine::Handle<WhiteFadeEffectView> self(this);
    if (auto* player = ClipPlayer()) player->SetEnabled(true);
    auto show = Show(false);
    co_await show;
    // The view may have been destroyed during the fade, and ClipPlayer() would then be called on a
    // dead object.
    if (!self) co_return;
    if (auto* player = ClipPlayer()) player->SetEnabled(false);
}

PartnerDamagedEffectView& PartnerDamagedEffectView::Build(Engine::SceneNode& node) {
    // A red frame around a clear middle stands for the effect's circle mask.
    const Engine::Color red(0.85f, 0.05f, 0.05f, 0.55f);
    // Anchors are fractions of the parent. Top and bottom take the full width, and the sides fit
    // between them from 0.15 to 0.85, so no corner is painted twice: two layers at alpha 0.55
    // would cover about 0.80 there and show as darker squares. The clear middle is 80% wide and
    // 70% high.
    for (const auto& [name, min, max] :
         {std::tuple{"Top", Engine::Vector2{0.0f, 0.85f}, Engine::Vector2{1.0f, 1.0f}},
          std::tuple{"Bottom", Engine::Vector2{0.0f, 0.0f}, Engine::Vector2{1.0f, 0.15f}},
          std::tuple{"Left", Engine::Vector2{0.0f, 0.15f}, Engine::Vector2{0.1f, 0.85f}},
          std::tuple{"Right", Engine::Vector2{0.9f, 0.15f}, Engine::Vector2{1.0f, 0.85f}}}) {
        auto& edge = Stretched(name, node);
        edge.GetRectTransform()->SetAnchorMin(min);
        edge.GetRectTransform()->SetAnchorMax(max);
        auto& image = edge.AddComponent<Engine::Ui::Image>();
        image.SetColor(red);
        image.SetRaycastTarget(false);
    }
    // The flash peaks at 0.15 * 0.6 = 0.09 s and fades until 0.6 s; the other three states hold
    // alpha 0.
    auto& player = FadePlayer(
        node,
        R"({"states": [{"name": "Show", "length": 0.6}, {"name": "ShowIdle", "length": 0},
                       {"name": "Hide", "length": 0.1}, {"name": "HideIdle", "length": 0}]})",
        {{k_show, {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.0f}}}, {"ShowIdle", {{0.0f, 0.0f}}},
         {"Hide", {{0.0f, 0.0f}}}, {"HideIdle", {{0.0f, 0.0f}}}});
    auto& view = node.AddComponent<PartnerDamagedEffectView>();
    view.SetClipPlayer(&player);
    return view;
}

void PartnerDamagedEffectView::Setup(IManageableBattleAction& manageable) {
    // This subscription belongs to the battle's disposables, not to the view, so it can outlive
    // the view; the handle turns later hits into no-ops.
    const Engine::Handle<PartnerDamagedEffectView> self(this);
    manageable.BattleEndDisposables().Add(TokenOperator::Token::OnAnyDamagedAsObservable(manageable).Subscribe(
        [self](const TokenOperator::DamagedEvent& e) {
            const auto& result = std::get<2>(e);
            // A missing result counts as 0 damage, which OnDamaged ignores.
            if (auto* view = self.Get()) view->OnDamaged(std::get<1>(e), result ? result->Value() : 0);
        }));
    SetupHUD(HUDType::PartnerDamagedEffect);
}

void PartnerDamagedEffectView::OnDamaged(TokenOperator::Token* token, int damageValue) {
    if (!token || !token->IsPartner()) return;
    // The limit is inclusive: with health at 20, a hit of 5 flashes; at 21 it does not, and
    // neither does a hit of 0 at any health.
    if (token->Health().CurrentValue() > k_lowHealth || damageValue <= 0) return;
    // Counts the hits that qualify, even when there is no clip player to show them.
    ++m_flashCount;
    // From its start again, also when the last flash still plays.
    if (auto* player = ClipPlayer()) player->Play(k_show);
}

// Returns false and leaves localPosition untouched when the canvas rectangle is unset or gone, so
// the caller must check the result before using the position. The depth is dropped.
bool InScreenCalc::Execute(const Engine::Transform& followTarget, Engine::Vector2& localPosition) const {
    auto* canvas = m_canvasRect.Get();
    if (!canvas) return false;
    const Engine::Vector3 local = canvas->InverseTransformPoint(followTarget.Position());
    localPosition = {local.x, local.y};
    return true;
}

}  // namespace Zelt::App::Battle::View
