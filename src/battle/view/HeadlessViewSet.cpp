#include "battle/view/HeadlessViewSet.h"

#include "battle/flow/CardUsingAction.h"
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
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        Follow<CardUsingStartEvent>(manageable, cardUsing->OnStartCardUsingAsObservable(),
                                    [](const CardUsingStartEvent& e) { return std::get<1>(e); });
    }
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
