#pragma once
// The battle scene's tutorial command: while the scene's object lives, the tutorials know
// "UseSPCard", which makes the player's turn use a special card without the player.

#include <string>
#include <vector>

#include "app/scenes/SceneShellServices.h"
#include "core/util/SingletonActor.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {
class BattleActionContext;
}

namespace Zelt::App::Battle::Tutorial {

class BattleTutorialCommand final : public ZeltKit::SingletonActor<BattleTutorialCommand> {
public:
    void Setup(BattleActionContext& context) { m_context = &context; }
    // Uses the first special card that is not in effect, as the player's moves would: at the turn it
    // opens the special-card row, in the row it uses the card. The words are passed and ignored.
    Engine::Task<> UseSPCard(std::vector<std::string> words);

    BattleActionContext* m_context = nullptr;

protected:
    void AwakeChild() override;
    void OnDestroyChild() override;

private:
    std::vector<SceneManagement::TutorialCommandTask> m_cmdTasks;
    bool m_registered = false;
};

}  // namespace Zelt::App::Battle::Tutorial
