#include "battle/input/BattleTutorialCommand.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/input/BattleDecisions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "engine/runtime/Log.h"
#include "engine/rx/Subscription.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Tutorial {

using SceneManagement::SceneShellServices;

void BattleTutorialCommand::AwakeChild() {
    m_cmdTasks = {{"UseSPCard", [this](std::vector<std::string> words) { return UseSPCard(std::move(words)); }}};
    // Without tutorials (headless) there is nothing to register with.
    if (auto tutorials = SceneShellServices::Tutorial()) {
        tutorials->AddCommandTasks(m_cmdTasks);
        m_registered = true;
    }
}

void BattleTutorialCommand::OnDestroyChild() {
    // A rejected duplicate registered nothing, so it removes nothing.
    if (m_registered)
        if (auto tutorials = SceneShellServices::Tutorial()) tutorials->RemoveCommandTasks(m_cmdTasks);
    m_registered = false;
    m_cmdTasks.clear();
}

Engine::Task<> BattleTutorialCommand::UseSPCard(std::vector<std::string> /*words*/) {
    if (!m_context) co_return;
    BattleActionContext& context = *m_context;
    auto& cards = context.SpecialCardList();
    int index = -1;
    for (int i = 0; i < cards.Count() && index < 0; ++i)
        if (cards[i] && !cards[i]->IsActive()) index = i;
    if (index < 0) co_return;
    const auto card = cards[index];
    const Engine::CancellationToken ct = DestroyToken();
    // Made now, mid-turn: the moves and the pending decision are read from the battle's layers, and
    // the end of the turn is watched here.
    BattleDecisions decisions(context);
    bool turnEnded = false;
    Engine::Subscription ended;
    if (PlayerThinkingHandAction* thinking = decisions.Thinking())
        ended = thinking->OnEndThinkingHandLoopAsObservable().Subscribe([&turnEnded](const Engine::Unit&) { turnEnded = true; });
    auto over = [&] { return turnEnded || decisions.IsBattleEnd(); };
    BattleMove use;
    use.kind = BattleMove::Kind::UseSpecial;
    use.special = index;
    std::string why;
    // At the turn the move opens the row; in the row it uses the card.
    if (decisions.Pending() == DecisionKind::Turn) {
        if (!decisions.Submit(use, &why)) {
            Engine::Log::Error("UseSPCard: " + why);
            co_return;
        }
        auto open = Engine::WaitUntil(
            [&] { return over() || decisions.Pending() == DecisionKind::SpecialRow || decisions.Pending() == DecisionKind::Turn; },
            ct);
        co_await open;
    }
    if (decisions.Pending() != DecisionKind::SpecialRow) co_return;
    if (!decisions.Submit(use, &why)) {
        Engine::Log::Error("UseSPCard: " + why);
        co_return;
    }
    // The use is over once the turn asks again; a row still open with the card unused refused it.
    auto taken = Engine::NextFrame(ct);
    co_await taken;
    auto done = Engine::WaitUntil(
        [&] {
            return over() || decisions.Pending() == DecisionKind::Turn ||
                   (decisions.Pending() == DecisionKind::SpecialRow && !card->IsActive());
        },
        ct);
    co_await done;
    if (decisions.Pending() == DecisionKind::SpecialRow) {
        BattleMove back;
        back.kind = BattleMove::Kind::Cancel;
        decisions.Submit(back);
    }
    if (!decisions.IsBattleEnd() && !card->IsActive()) Engine::Log::Error("UseSPCard: the special card was not used");
}

}  // namespace Zelt::App::Battle::Tutorial
