#pragma once
// The battle scene's tutorial command: while the scene's object lives, the tutorial runner knows
// "UseSPCard", which makes the player's turn use a special card by itself.

#include <string>
#include <vector>

#include "battle/flow/stubs/TutorialManager.h"
#include "core/util/SingletonActor.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {
class BattleActionContext;
}

namespace Zelt::App::Battle::Tutorial {

class BattleTutorialCommand final : public ZeltKit::SingletonActor<BattleTutorialCommand> {
public:
    void Setup(BattleActionContext& context) { m_context = &context; }
    // Uses the first special card that is not in effect; the words are passed and ignored.
    Engine::Task<> UseSPCard(std::vector<std::string> words);

    BattleActionContext* m_context = nullptr;

protected:
    void AwakeChild() override;
    void OnDestroyChild() override;

private:
    std::vector<App::Tutorial::TutorialManager::CommandTask> m_cmdTasks;
};

}  // namespace Zelt::App::Battle::Tutorial
