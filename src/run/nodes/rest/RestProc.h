#pragma once
// The rest site: rest (heal), enhance cards, or skip; one choice is carried out, then the run goes
// back to the map. A confirmed choice is kept in the resume point at once, so a quit after it resumes
// in its closing part.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/PlatformModelLoader.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneName.h"
#include "core/input/InputActionGroup.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "save/records/CardData.h"
#include "run/nodes/RestRules.h"
#include "run/reward/RunContext.h"
#include "run/session/RunNodes.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"
#include "ui/panels/CharacterViews.h"

namespace Zelt::App::Rest {

class RestProc final : public SceneManagement::InGameSceneBase<RestProc> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "Rest";
    static constexpr const char* k_platformVariant = "rest";
    static constexpr const char* k_sceneInVoiceGroupID = "rest_voice_in";
    static constexpr const char* k_sceneOutVoiceGroupID = "rest_voice_out";

    std::string GetSceneName() const override { return SceneManagement::SceneName::k_Rest; }
    Engine::Task<> OnStartInGameScene() override;

    ~RestProc() override;

    // The run's rest node the player's choice goes to (none before the scene starts).
    const Run::RestNode* Node() const { return m_node; }
    UI::SelectableButtonHover* RestButton() const { return m_restButton.Get(); }
    UI::SelectableButtonHover* CardEnhanceButton() const { return m_enhanceButton.Get(); }
    UI::SelectableButtonHover* SkipButton() const { return m_skipButton.Get(); }
    UI::SelectableButtonHover* NextButton() const { return m_nextButton.Get(); }
    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    bool IsWaitingChoice() const { return m_waitingChoice; }
    bool IsWaitingNext() const { return m_waitingNext; }
    // The partner's stage timelines started, in order (whether the content has them or not).
    const std::vector<std::string>& PlayedTimelines() const { return m_playedTimelines; }
    static constexpr const char* k_idleTimeline = "Rest_Idle";
    static constexpr const char* k_restTimeline = "Rest_Rest";
    static constexpr const char* k_enhanceTimeline = "Rest_Enhance";
    // The partner's resting place: on the ground beside the campfire, below the choices.
    static constexpr float k_partnerX = -300.0f;
    static constexpr float k_partnerY = -300.0f;
    std::string StatusText() const { return m_statusText ? m_statusText->GetText() : std::string(); }

private:
    Engine::SceneNode* Partner() const;
    // Starts a stage timeline on the partner (the one playing there stops); nothing waits for it.
    void PlayTimeline(const char* name);
    void StopTimelines();
    void BuildView();
    void LinkChoices();
    Engine::Task<> RunTask();
    Engine::Task<bool> ExecuteRestTask();
    Engine::Task<bool> ExecuteEnhanceTask();
    // hpBefore: the HP before a resumed rest's heal; raised: the cards an enhance has just raised (none
    // when resumed).
    Engine::Task<> ConfirmedTask(Run::RestModel::Status status, int hpBefore,
                                 std::vector<std::shared_ptr<Save::Parameter::CardData>> raised = {});
    Engine::Task<> WaitSubmitNextTask();

    std::shared_ptr<SceneManagement::RestArgs> m_args;
    std::optional<InputManagement::InputActionGroup> m_actions;
    std::shared_ptr<Save::Parameter::MapParameter> m_map;
    std::shared_ptr<Save::Parameter::DeckParameter> m_deck;
    // The game's run session's, while this scene shows it.
    Run::RestNode* m_node = nullptr;
    Engine::Handle<Engine::SceneNode> m_canvas;
    Engine::Handle<Engine::Ui::CanvasGroup> m_inputGate;
    Engine::Handle<DungeonPlatform::PlatformModelLoader> m_stage;
    Engine::Handle<Common::Character::SimpleCharacterView> m_character;
    std::vector<std::string> m_playedTimelines;
    Engine::Handle<Engine::SceneNode> m_menuButtonRoot;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<UI::SelectableButtonHover> m_restButton;
    Engine::Handle<UI::SelectableButtonHover> m_enhanceButton;
    Engine::Handle<UI::SelectableButtonHover> m_skipButton;
    Engine::Handle<UI::SelectableButtonHover> m_nextButton;
    Engine::Handle<Engine::Ui::Text> m_statusText;
    bool m_waitingChoice = false;
    bool m_waitingNext = false;
};

void RegisterRestScene();

}  // namespace Zelt::App::Rest
