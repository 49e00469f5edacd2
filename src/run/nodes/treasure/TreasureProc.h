#pragma once
// The treasure: the box waits until the player opens it, then everything it holds (drawn at the
// node) goes to the reward panel, and the run goes back to the map. The scene keeps no progress: a
// resumed treasure starts again with the same contents.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneName.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Handle.h"
#include "run/reward/RunContext.h"
#include "run/session/RunNodes.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Reward {
class RewardGetPanel;
}

namespace Zelt::App::Treasure {

class TreasureProc final : public SceneManagement::InGameSceneBase<TreasureProc> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "Treasure";
    static constexpr const char* k_entryVoiceGroupID = "treasure_voice_entry";
    static constexpr const char* k_boxOpenPreVoiceGroupID = "treasure_voice_in";
    static constexpr const char* k_boxOpenVoiceGroupID = "treasure_voice_open";
    // The box's picture on the open button.
    static constexpr const char* k_boxPictureKey = "Treasure/TreasureBox.png";

    ~TreasureProc() override;
    std::string GetSceneName() const override { return SceneManagement::SceneName::k_Treasure; }
    Engine::Task<> OnStartInGameScene() override;

    UI::SelectableButtonHover* OpenButton() const { return m_button.Get(); }
    Reward::RewardGetPanel* Panel() const;
    bool IsWaitingBox() const { return m_waitingBox; }
    // The stage timelines asked for, in order (whether the content has them or not).
    const std::vector<std::string>& PlayedTimelines() const { return m_playedTimelines; }

private:
    Engine::Task<> RunTask();
    // Plays the named stage timeline on target and waits for its end.
    Engine::Task<> PlayTimelineTask(Engine::SceneNode* target, std::string name);

    std::shared_ptr<SceneManagement::TreasureArgs> m_args;
    std::shared_ptr<Save::Parameter::MapParameter> m_map;
    std::shared_ptr<Save::Parameter::DeckParameter> m_deck;
    // The treasure's node: the box and then the panel submit the player's moves to it.
    // The game's run session's, while this scene shows it.
    Run::RewardNode* m_node = nullptr;
    Engine::Handle<Engine::SceneNode> m_content;
    Engine::Handle<UI::SelectableButtonHover> m_button;
    Engine::Handle<Engine::SceneNode> m_panelNode;
    Engine::Handle<Engine::SceneNode> m_title;
    Engine::Handle<Engine::SceneNode> m_partner;
    std::vector<std::string> m_playedTimelines;
    bool m_waitingBox = false;
};

void RegisterTreasureScene();

}  // namespace Zelt::App::Treasure
