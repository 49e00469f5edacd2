/*
 * Builds the battle's overlay nodes under one canvas and connects them to the running battle. The
 * constructor makes the node tree and keeps handles to the views; Setup then writes the banner
 * captions and passes the battle to the views. When the battle ends in a clear or a game over, a
 * subscription starts that banner, and a detached task holds the result step until the banner has
 * played. AddBattleEffectViews is the entry point: it takes the owned streams from the headless
 * set before building.
 */
#include "battle_view/BattleEffectViews.h"

#include "battle_view/TokenViews.h"

#include <array>

#include "battle/flow/BattleResultAction.h"
#include "battle_view/StatusViews.h"
#include "core/text/Language.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "ui/deck/SpecialCardPanel.h"

namespace Zelt::App::Battle::View {

namespace {


// The banners' captions, ja, en-US, zh-TW, zh-CN: the pictures a telop would carry.
using Captions = std::array<const char*, 4>;
constexpr Captions k_playerTurn{"プレイヤーターン", "Player Turn", "玩家回合", "玩家回合"};
constexpr Captions k_enemyTurn{"エネミーターン", "Enemy Turn", "敵方回合", "敌方回合"};
constexpr Captions k_battleStart{"バトル開始", "Battle Start", "戰鬥開始", "战斗开始"};
constexpr Captions k_clear{"バトルクリア", "Victory", "戰鬥勝利", "战斗胜利"};
constexpr Captions k_gameOver{"ゲームオーバー", "Game Over", "遊戲結束", "游戏结束"};

// The language's enum value is used directly as the index, so the caption arrays must keep that
// enum's order. A value past the end falls back to index 1, the English text: 2 gives the zh-TW
// caption, while 4 or more gives "Player Turn" for k_playerTurn.
const char* CaptionOf(const Captions& captions) {
    const auto index = static_cast<std::size_t>(Language::CurrentLanguageType());
    return index < captions.size() ? captions[index] : captions[1];
}

// T must derive from TelopViewBase, since BuildBanner fills in the component just added. The
// component lives on a node under the canvas, so callers keep the returned reference as a handle,
// not as an owner.
template <class T>
T& Banner(Engine::SceneNode& canvas, const char* name, float y, Engine::Color band) {
    auto& node = PlaceUi(name, canvas, {0.0f, y}, {1920.0f, 150.0f});
    auto& telop = node.AddComponent<T>();
    TelopViewBase::BuildBanner(telop, band);
    return telop;
}

// Does nothing when the telop is gone or has no caption text. The language is read at the time of
// the call, so a later language change does not reach a caption already written.
void Caption(TelopViewBase* telop, const Captions& captions) {
    if (telop)
        if (auto* text = telop->Caption()) text->SetText(CaptionOf(captions));
}

}  // namespace

// The order in which nodes are made here is also their stacking order: enemy list, status effects,
// numbers, banners, reward window, screen effects. Moving a block changes what covers what.
BattleEffectViews::BattleEffectViews(Engine::SceneNode& canvas) {
    StatusNumbersSpawner::RegisterTemplate();
    StatusAffectViewSpawner::RegisterTemplates();

    // Under the numbers: the enemy list above the enemies' slots.
    auto& selectorNode = Stretch(Engine::SceneNode::CreateUi("EnemySelectorView", &canvas));
    std::vector<EnemySelectorViewElement*> elements;
    // Row i stands at the x of enemy slot i, so the count must stay within k_enemySlotX, and the
    // elements keep the slots' order.
    for (int i = 0; i < 4; ++i) {
        // Above the intent icons over the enemies' heads.
        auto& row = PlaceUi("Element" + std::to_string(i), selectorNode, {k_enemySlotX[i], 455.0f}, {250.0f, 120.0f});
        elements.push_back(&EnemySelectorViewElement::Build(row));
    }
    auto& selector = selectorNode.AddComponent<EnemySelectorView>();
    selector.SetParts(&selectorNode, elements);
    m_selector = &selector;

    auto& statusNode = Stretch(Engine::SceneNode::CreateUi("StatusAffectActionView", &canvas));
    auto& statusSpawner = PlaceUi("StatusAffectViewSpawner", statusNode, {0.0f, -900.0f}, {10.0f, 10.0f})
                              .AddComponent<StatusAffectViewSpawner>();
    auto& statusAffects = statusNode.AddComponent<StatusAffectActionView>();
    statusAffects.SetSpawner(statusSpawner);
    // A token view without a status panel yields empty parts, so whoever uses the lookup must
    // accept null members.
    statusAffects.SetStatusPanelLookup([](TokenViewBase& view) {
        auto* panel = StatusViewOf(view);
        return panel ? StatusPanelParts{panel->GetStatusDecoratorRootView(), panel->GetHealthGaugeView()}
                     : StatusPanelParts{};
    });
    m_statusAffects = &statusAffects;

    auto& numbersNode = Stretch(Engine::SceneNode::CreateUi("StatusNumbersRootView", &canvas));
    auto& numbersSpawner = PlaceUi("StatusNumbersSpawner", numbersNode, {0.0f, -900.0f}, {10.0f, 10.0f})
                               .AddComponent<StatusNumbersSpawner>();
    auto& numbers = numbersNode.AddComponent<StatusNumbersRootView>();
    numbers.SetSpawner(numbersSpawner);
    m_numbers = &numbers;

    // The banners over the field, the reward window over everything but the screen effects.
    const Engine::Color band(0.05f, 0.07f, 0.12f, 0.85f);
    m_playerTurn = &Banner<PlayerTurnTelopView>(canvas, "PlayerTurnTelopView", 60.0f, band);
    m_enemyTurn = &Banner<EnemyTurnTelopView>(canvas, "EnemyTurnTelopView", 60.0f, Engine::Color(0.25f, 0.05f, 0.07f, 0.85f));
    m_start = &Banner<BattleStartTelopView>(canvas, "BattleStartTelopView", 60.0f, band);
    // The result banners stand over the stage's close shot: opaque, so no figure or prop reads through.
    m_clear = &Banner<BattleGameClearTelopView>(canvas, "BattleGameClearTelopView", 60.0f, Engine::Color(0.30f, 0.22f, 0.05f, 1.0f));
    m_gameOver = &Banner<BattleGameOverTelopView>(canvas, "BattleGameOverTelopView", 60.0f, Engine::Color(0.15f, 0.0f, 0.0f, 1.0f));
    auto& ability = Banner<AbilityTelopView>(canvas, "AbilityTelopView", 60.0f, band);
    {
        auto& node = ability.GetNode();
        auto& description = PlaceUi("Description", node, {160.0f, 0.0f}, {1200.0f, 120.0f})
                                .AddComponent<Engine::Ui::Text>();
        description.SetFontSize(40.0f);
        description.SetAlignment(Engine::Ui::TextAnchor::MiddleLeft);
        // Keeps the text from taking pointer hits meant for what lies behind it.
        description.SetRaycastTarget(false);
        auto& unitsNode = PlaceUi("Units", node, {-640.0f, 0.0f}, {360.0f, 120.0f});
        std::vector<Engine::SceneNode*> units;
        std::vector<Engine::Ui::Image*> images;
        for (int i = 0; i < UI::AbilityTelopUnits::k_iconLimit; ++i) {
            // Icons are 100 wide at a step of 120, leaving gaps of 20: i = 0, 1, 2 gives x = -120,
            // 0, 120. Three icons are thus centred in the 360-wide row; a higher limit would run
            // off to the right.
            auto& unit = PlaceUi("Unit" + std::to_string(i), unitsNode, {-120.0f + 120.0f * i, 0.0f}, {100.0f, 100.0f});
            units.push_back(&unit);
            images.push_back(&unit.AddComponent<Engine::Ui::Image>());
        }
        auto& row = unitsNode.AddComponent<UI::AbilityTelopUnits>();
        // Both lists were filled in the same loop, so the same index means the same icon in each.
        row.SetParts(units, images);
        ability.SetParts(&description, &row);
    }
    m_ability = &ability;
    // Along the top centre, clear of the menu buttons and the sun: it shows only as the battle begins,
    // before any target choice lists the enemies there.
    auto& bossNode = PlaceUi("AreaBossTelopView", canvas, {0.0f, 470.0f}, {640.0f, 80.0f});
    auto& bossText = bossNode.AddComponent<Engine::Ui::Text>();
    bossText.SetFontSize(48.0f);
    bossText.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    bossText.SetRaycastTarget(false);
    auto& areaBoss = bossNode.AddComponent<AreaBossTelopView>();
    areaBoss.SetText(&bossText);
    m_areaBoss = &areaBoss;

    // Has to come after the clear banner is made, because its handle is passed to the reward view
    // right below.
    m_reward = &PlaceUi("RewardGetView", canvas, {0.0f, 60.0f}, {10.0f, 10.0f}).AddComponent<RewardGetView>();
    // The reward panel opens over the stage once the clear banner has gone: it never reads through.
    m_reward.Get()->SetResultTelop(m_clear.Get());
    m_damagedEffect = &PartnerDamagedEffectView::Build(Stretch(Engine::SceneNode::CreateUi("PartnerDamagedEffectView", &canvas)));
    m_whiteFade = &WhiteFadeEffectView::Build(Stretch(Engine::SceneNode::CreateUi("WhiteFadeEffectView", &canvas)));
}

// The result callbacks capture this object, so their subscriptions must not outlive it. The views
// themselves stay with the canvas's nodes.
BattleEffectViews::~BattleEffectViews() { m_subscriptions->Dispose(); }

// Call once per battle: the result subscriptions are added without dropping earlier ones, so a
// second call would double them. A view whose handle is already empty is skipped.
void BattleEffectViews::Setup(IManageableBattleAction& manageable) {
    // The registry's subscribers first: every combatant spawns after this.
    if (auto* view = m_numbers.Get()) view->Setup(manageable);
    if (auto* view = m_statusAffects.Get()) view->Setup(manageable);
    if (auto* view = m_selector.Get()) view->Setup(manageable);
    // Captions are written before the telops are set up, so no banner can start from its Setup
    // without its words.
    Caption(m_playerTurn.Get(), k_playerTurn);
    Caption(m_enemyTurn.Get(), k_enemyTurn);
    Caption(m_start.Get(), k_battleStart);
    Caption(m_clear.Get(), k_clear);
    Caption(m_gameOver.Get(), k_gameOver);
    if (auto* view = m_playerTurn.Get()) view->Setup(manageable);
    if (auto* view = m_enemyTurn.Get()) view->Setup(manageable);
    if (auto* view = m_ability.Get()) view->Setup(manageable);
    if (auto* view = m_areaBoss.Get()) view->Setup(manageable);
    if (auto* view = m_start.Get()) view->Setup(manageable);
    if (auto* view = m_clear.Get()) view->Setup(manageable);
    if (auto* view = m_gameOver.Get()) view->Setup(manageable);
    if (auto* view = m_reward.Get()) view->Setup(manageable);
    if (auto* view = m_whiteFade.Get()) view->Setup(manageable);
    if (auto* view = m_damagedEffect.Get()) view->Setup(manageable);

    // The result's banners: the clear or the game over, and the result's step waits for it.
    if (auto* result = manageable.GetAction<BattleResultAction>()) {
        // The handle is read when the event fires, not now, so a banner destroyed in between is
        // simply passed over.
        m_subscriptions->Add(result->OnGameClearAsObservable().Subscribe([this](const Engine::Unit&) {
            if (auto* telop = m_clear.Get()) telop->PlayIn();
        }));
        m_subscriptions->Add(result->OnGameOverAsObservable().Subscribe([this](const Engine::Unit&) {
            if (auto* telop = m_gameOver.Get()) telop->PlayIn();
        }));
        // The clear or game-over event must come before this one: the task looks for a banner
        // already playing and, finding none, does not wait.
        m_subscriptions->Add(result->OnTimelineStartAsObservable().Subscribe(
            [this](ITaskHandler* handler) { OnResultTimeline(handler).Forget(); }));
        // Shares the same disposable with the battle, so the subscriptions end at the battle's end
        // or with this object, whichever comes first.
        manageable.BattleEndDisposables().Add(m_subscriptions);
    }
}

Engine::Task<> BattleEffectViews::OnResultTimeline(ITaskHandler* handler) {
    TelopViewBase* playing = nullptr;
    // Should both banners be playing, the later entry, game over, is the one waited for.
    for (TelopViewBase* telop : {static_cast<TelopViewBase*>(m_clear.Get()), static_cast<TelopViewBase*>(m_gameOver.Get())})
        if (telop && telop->IsPlayingIn()) playing = telop;
    if (playing) {
        // The wait's condition holds a handle instead of the raw pointer, so it can tell when the
        // banner has been destroyed and stop.
        const Engine::Handle<TelopViewBase> live(playing);
        // Destroying the banner cancels the wait. The cancellation is swallowed so that the code
        // below still runs and the result step does not hang.
        try {
            co_await Engine::WaitUntil([live] { return !live || !live->IsPlayingIn(); }, Engine::FramePhase::Update,
                                       playing->DestroyToken());
        } catch (const Engine::OperationCanceledError&) {
        }
    }
    // The handler is completed at most once here, as something else may have finished it during
    // the wait. The voice check is optional and is tested before the call, because calling an
    // empty std::function throws.
    if (handler && !handler->IsCompleted() && !(m_resultVoicePending && m_resultVoicePending())) handler->DoComplete();
}

// The caller must keep the returned object for the whole battle: the headless set has given up
// these streams, and destroying the object ends the subscription that completes the result step.
std::unique_ptr<BattleEffectViews> AddBattleEffectViews(Engine::SceneNode& canvas, HeadlessViewSet& headless) {
    for (HandleStream stream : BattleEffectViews::k_ownedStreams) headless.LeaveTo(stream);
    return std::make_unique<BattleEffectViews>(canvas);
}

}  // namespace Zelt::App::Battle::View
