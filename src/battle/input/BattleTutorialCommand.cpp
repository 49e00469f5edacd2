#include "battle/input/BattleTutorialCommand.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/input/BattleDecisions.h"
#include "engine/runtime/Log.h"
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
    BattleDecisions decisions(context);
    auto ready = decisions.WaitDecisionAsync(ct, true);
    co_await ready;
    BattleMove use;
    use.kind = BattleMove::Kind::UseSpecial;
    use.special = index;
    std::string why;
    if (decisions.Pending() == DecisionKind::Turn) {
        if (!decisions.Submit(use, &why)) {
            Engine::Log::Error("UseSPCard: " + why);
            co_return;
        }
        auto open = Engine::WaitUntil(
            [&] { return !decisions.TurnActive() || decisions.IsBattleEnd() || decisions.Pending() == DecisionKind::SpecialRow; }, ct);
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
            return !decisions.TurnActive() || decisions.IsBattleEnd() || decisions.Pending() == DecisionKind::Turn ||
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
