#include "battle/input/BattleTutorialCommand.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/input/PlayerThinkingHandAction.h"

namespace Zelt::App::Battle::Tutorial {

void BattleTutorialCommand::AwakeChild() {
    m_cmdTasks = {{"UseSPCard", [this](std::vector<std::string> words) { return UseSPCard(std::move(words)); }}};
    App::Tutorial::TutorialManager::Instance().AddComandTasks(m_cmdTasks);
}

void BattleTutorialCommand::OnDestroyChild() {
    // A rejected duplicate registered nothing, so it removes nothing.
    App::Tutorial::TutorialManager::Instance().RemoveCommandTask(m_cmdTasks);
    m_cmdTasks.clear();
}

Engine::Task<> BattleTutorialCommand::UseSPCard(std::vector<std::string> /*words*/) {
    if (!m_context) co_return;
    auto* thinking = m_context->GetAction<PlayerThinkingHandAction>();
    if (!thinking) co_return;
    auto use = thinking->ForceUseSPCard();
    co_await use;
}

}  // namespace Zelt::App::Battle::Tutorial
