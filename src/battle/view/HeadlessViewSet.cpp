#include "battle/view/HeadlessViewSet.h"

#include "battle/flow/BattleResultAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/tokens/Token.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View {

namespace {

Engine::Task<> DelayThenComplete(ITaskHandler* handler, float seconds, Engine::CancellationToken ct,
                                 std::function<void()> onCompleted) {
    co_await Engine::Delay(seconds, ct);
    handler->DoComplete();
    onCompleted();
}

}  // namespace

HeadlessViewSet::~HeadlessViewSet() {
    m_subscriptions->Dispose();
    m_lifetime.Cancel();
}

void HeadlessViewSet::Setup(IManageableBattleAction& manageable) {
    Follow<TokenOperator::DamagedEvent>(manageable, TokenOperator::Token::OnAnyDamagedAsObservable(),
                                        [](const TokenOperator::DamagedEvent& e) { return std::get<0>(e); });
    Follow<TokenOperator::StatusAffectEvent>(manageable, TokenOperator::Token::OnAnyStatusAffectAsObservable(),
                                             [](const TokenOperator::StatusAffectEvent& e) { return std::get<0>(e); });
    // The ending, the reward panel, the familiars' field and the special-card panel.
    if (auto* result = manageable.GetAction<BattleResultAction>())
        Follow<ITaskHandler*>(manageable, result->OnTimelineStartAsObservable(), [](ITaskHandler* const& h) { return h; });
    if (auto* reward = manageable.GetAction<BattleRewardGetAction>())
        Follow<RewardGetEvent>(manageable, reward->OnRewardGetAsObservable(),
                               [](const RewardGetEvent& e) { return std::get<1>(e); });
    if (auto* spawn = manageable.GetAction<FamiliarSpawnAction>())
        Follow<FamiliarEvent>(manageable, spawn->OnSpawnFamiliarAsObservable(),
                              [](const FamiliarEvent& e) { return std::get<1>(e); });
    if (auto* draw = manageable.GetAction<SpecialCardDrawAction>())
        Follow<SpecialCardDrawEvent>(manageable, draw->OnCardDrawAsObservable(),
                                     [](const SpecialCardDrawEvent& e) { return std::get<1>(e); });
}

void HeadlessViewSet::Receive(ITaskHandler* handler) {
    // A stream item without a handle is waited on by nobody.
    if (!handler) return;
    ++m_received;
    if (m_options.completeDelaySec <= 0.0f) {
        handler->DoComplete();
        ++m_completed;
        return;
    }
    CompleteLater(handler);
}

void HeadlessViewSet::CompleteLater(ITaskHandler* handler) {
    DelayThenComplete(handler, m_options.completeDelaySec, m_lifetime.Token(), [this] { ++m_completed; }).Forget();
}

}  // namespace Zelt::App::Battle::View
