#pragma once
// The battle test harness: a start button loads the battle scene on top of the harness's scene; when
// the battle-end message arrives the battle scene is unloaded, unused assets are dropped and every
// asset the catalogue still holds is listed, so what a battle failed to release shows in the log.

#include <memory>
#include <string_view>

#include "engine/rx/Disposables.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Selectable.h"
#include "save/records/BattleParameter.h"

namespace Zelt::App::Battle {

class BattleTest final : public Engine::Component {
public:
    // Sent on the default message broker when a battle the harness started is over.
    class BattleEndMessage {};

    // The harness's controls under node: a canvas root with a backdrop, the battle's name and a start
    // button with its look, so the window shows them between battles.
    static BattleTest& Build(Engine::SceneNode& node, const std::string& battleID);
    // What the map would have drawn for the battle: its money and one reward of each of its reward
    // groups, drawn from the reward stream. Null for an unknown battle.
    static std::shared_ptr<Save::Parameter::DrawnRewardPackData> RewardPack(std::string_view battleID);

    // Set by the harness scene before the component starts.
    Engine::SceneNode* m_rootObject = nullptr;
    Engine::Ui::Button* m_button = nullptr;
    // The battle scene while it is loaded; invalid otherwise.
    Engine::Scene m_battleSceneInstance;

    void OnStartBattle();
    void OnEndBattle(const BattleEndMessage& message);
    Engine::Task<> StartBattleTask();
    Engine::Task<> EndBattleTask();
    static void LeakCheck();

    // Ends finished by this harness (each one followed by its leak check).
    int EndedBattles() const { return m_endedBattles; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Connection m_click;
    Engine::CompositeDisposable m_subscriptions;
    Engine::CancellationTokenSource m_destroy;
    int m_endedBattles = 0;
    bool m_endSubscribed = false;
};

}  // namespace Zelt::App::Battle
