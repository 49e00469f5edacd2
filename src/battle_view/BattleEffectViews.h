#pragma once
// The battle's numbers, status decorations, enemy selector, telops, reward view and screen effects,
// made on the battle canvas and set up in one go. They own the damage, status-effect, result and
// reward steps; the headless view set leaves those to them.

#include <functional>
#include <memory>

#include "battle/view/HeadlessViewSet.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleTelops.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/StatusDecorators.h"
#include "battle_view/StatusNumbers.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View {

class BattleEffectViews final : public Helper::IViewInitializable {
public:
    static constexpr HandleStream k_ownedStreams[] = {
        HandleStream::Damaged,
        HandleStream::StatusAffect,
        HandleStream::ResultTimeline,
        HandleStream::RewardGet,
    };

    explicit BattleEffectViews(Engine::SceneNode& canvas);
    ~BattleEffectViews() override;
    void Setup(IManageableBattleAction& manageable) override;

    StatusNumbersRootView* Numbers() const { return m_numbers.Get(); }
    StatusAffectActionView* StatusAffects() const { return m_statusAffects.Get(); }
    EnemySelectorView* Selector() const { return m_selector.Get(); }
    RewardGetView* Reward() const { return m_reward.Get(); }
    PartnerDamagedEffectView* DamagedEffect() const { return m_damagedEffect.Get(); }
    TelopViewBase* PlayerTurnTelop() const { return m_playerTurn.Get(); }
    TelopViewBase* EnemyTurnTelop() const { return m_enemyTurn.Get(); }
    TelopViewBase* ClearTelop() const { return m_clear.Get(); }
    TelopViewBase* GameOverTelop() const { return m_gameOver.Get(); }

    // Releases the result's step once the clear or game-over telop has played, unless a voice still
    // holds it (whose end then releases it).
    Engine::Task<> OnResultTimeline(ITaskHandler* handler);
    void SetResultVoicePending(std::function<bool()> pending) { m_resultVoicePending = std::move(pending); }

private:
    Engine::Handle<StatusNumbersRootView> m_numbers;
    Engine::Handle<StatusAffectActionView> m_statusAffects;
    Engine::Handle<EnemySelectorView> m_selector;
    Engine::Handle<PlayerTurnTelopView> m_playerTurn;
    Engine::Handle<EnemyTurnTelopView> m_enemyTurn;
    Engine::Handle<AbilityTelopView> m_ability;
    Engine::Handle<AreaBossTelopView> m_areaBoss;
    Engine::Handle<BattleStartTelopView> m_start;
    Engine::Handle<BattleGameClearTelopView> m_clear;
    Engine::Handle<BattleGameOverTelopView> m_gameOver;
    Engine::Handle<RewardGetView> m_reward;
    Engine::Handle<WhiteFadeEffectView> m_whiteFade;
    Engine::Handle<PartnerDamagedEffectView> m_damagedEffect;
    std::function<bool()> m_resultVoicePending;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

// Makes the views on canvas and hands their streams over from headless.
std::unique_ptr<BattleEffectViews> AddBattleEffectViews(Engine::SceneNode& canvas, HeadlessViewSet& headless);

}  // namespace Zelt::App::Battle::View
