#pragma once
// The event scene: plays one event or story on a stage with a text box, advanced by Submit (keys,
// pad) or a click anywhere; a skip (North, or the skip button) asks first; at the end it routes on
// as the headless player does.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "engine/render/Camera.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "event/scenario/EventPlayer.h"
#include "event/scene/EventResourceHolder.h"
#include "event/scene/PreviewAreas.h"
#include "event/scene/SelectArea.h"
#include "event/scene/ScreenRunners.h"
#include "event/scene/SoundRunners.h"
#include "event/scene/StageRunners.h"
#include "master/records/Story.h"

namespace Zelt::App::Event {

// The stage in the window: the text box (name plate, line, cursor) and the one-button dialog.
class WindowStage final : public IEventStage {
public:
    // How far the name plate stands from the text box's centre, left or right.
    static constexpr float k_namePlateX = 600.0f;
    Engine::Handle<Engine::SceneNode> box, namePlate, cursor;
    Engine::Handle<Engine::Ui::Text> name, line;
    // Where the named speaker stands: below 0 left of the stage's centre, above 0 right of it, 0 when
    // no staged character goes by that name. The name plate stands on the speaker's side.
    std::function<float(const std::string& speaker)> speakerSide;
    void SetSpeakerName(const std::string& speaker) override;
    void SetText(const std::string& text) override;
    void SetTextBoxActive(bool active) override;
    void SetCursorActive(bool active) override;
    Engine::Task<> ShowSystemDialog(std::string title, std::string message, std::string button) override;
    void MenuInputStart() override;
    void MenuInputStop() override;

    // The choice's select area, the deletion and next-battle areas, and the in-run windows and reward
    // panel of the deck commands (WindowStageDeck.cpp). The menu's windows need the live in-run menu;
    // without one the headless answers stand.
    Engine::Handle<SelectArea> selectArea;
    Engine::Handle<DeleteArea> deleteArea;
    Engine::Handle<NextBattleStatusAffectIconPreviewArea> nextBattleArea;
    Engine::Handle<Engine::SceneNode> content;
    EventInputData* input = nullptr;
    Engine::Task<int> ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken ct) override;
    // The shell's tutorials (none headless).
    Engine::Task<> RunTutorialTask(std::string_view key, Engine::CancellationToken ct) override {
        return SceneManagement::SceneShellServices::RunTutorialTask(std::string(key), ct);
    }
    Engine::Task<EventCardPtr> SelectCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken ct) override;
    Engine::Task<EventCardPtr> EnhanceCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken ct) override;
    Engine::Task<> CardEnhancePreviewTask(const EventCardPtr& card) override;
    Engine::Task<EventCharmPtr> SelectCharmTask(const std::vector<EventCharmPtr>& charms, Engine::CancellationToken ct) override;
    Engine::Task<> DeleteCardTask(const EventCardPtr& card) override;
    Engine::Task<> DeleteCharmTask(const EventCharmPtr& charm) override;
    void PreviewNextBattleBuff(const std::shared_ptr<const Mst::Class::Buff>& buff) override;
    Engine::Task<> CharmRedrawTask(const std::vector<CharmRedrawPage>& pages, bool single, Engine::CancellationToken ct) override;
    Engine::Task<> RewardPanelTask(const EventRewardOffer& offer, Run::RunContext& run, Engine::CancellationToken ct) override;
};

class EventProc final : public SceneManagement::InGameSceneBase<EventProc> {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_skipDialogID = "d_story_skip_confirm";
    // The story fade (the game registers it) and the caption that the stage's telops name.
    static constexpr const char* k_fadeWipeAddress = "WipeAsset/Wipe_Fade";
    static constexpr const char* k_telopAddress = "EventStage/Telop/Caption";

    std::string GetSceneName() const override;
    Engine::Task<> OnStartInGameScene() override;
    void SetUpdateTimer() override;
    void OnDestroyScene() override;

    // The skip's confirmation: the pressed button's index (1 skips). The system dialog by default.
    std::function<Engine::Task<int>()> confirmSkip;
    EventContext* Context() const { return m_context.get(); }
    const WindowStage& Stage() const { return m_stage; }
    Engine::SceneNode* SkipButton() const { return m_skipButton.Get(); }
    EventResourceHolder& Resources() { return m_resources; }
    // The stage's own runners: characters, backgrounds, light, icons, screen and sound.
    struct StageRunnerSet {
        StageRunnerSet(EventResourceHolder& holder, CharacterLayout& layout, VircamController& cameras, Engine::Light* light,
                       Engine::SceneNode* iconArea)
            : objects(holder, layout), background(holder), light(light), icon(holder, iconArea), screen(holder, cameras) {}
        std::vector<BaseCommandRunner*> All() { return {&objects, &background, &light, &icon, &screen, &sound}; }
        ObjectControlCommandRunner objects;
        BackgroundCommandRunner background;
        LightCommandRunner light;
        IconCommandRunner icon;
        ScreenCommandRunner screen;
        SoundCommandRunner sound;
    };
    StageRunnerSet* StageRunners() const { return m_stageRunners.get(); }
    VircamController& Cameras() { return m_cameras; }
    bool IsEnded() const { return m_ended; }
    bool IsCanSkip() const { return m_isCanSkip; }

private:
    void BuildView();
    // Loads the stage; false when it cannot be prepared.
    Engine::Task<bool> PreloadTask();
    Engine::Task<> PlayTask(bool preloaded);
    Engine::Task<> WaitSkipStoryTask();
    void End();
    // The console's activities for a story read for the first time.
    static Engine::Task<> ActivityTask(std::shared_ptr<const Mst::Class::Story> story);

    std::shared_ptr<SceneManagement::EventArgs> m_args;
    std::shared_ptr<const ScenarioData> m_scenario;
    WindowStage m_stage;
    EventResourceHolder m_resources;
    std::unique_ptr<EventContext> m_context;
    std::unique_ptr<EventRunners> m_runners;
    CharacterLayout m_layout;
    VircamController m_cameras;
    Engine::Handle<Engine::Light> m_light;
    std::unique_ptr<StageRunnerSet> m_stageRunners;
    struct LentCamera {
        Engine::Handle<Engine::Camera> camera;
        int mask;
        Engine::CameraClearFlags clear;
    };
    std::vector<LentCamera> m_lentCameras;
    std::unique_ptr<CommandEngineDirector> m_director;
    std::unique_ptr<Engine::RandomStreams> m_streams;
    std::unique_ptr<Run::RunContext> m_run;
    Engine::Handle<Engine::SceneNode> m_skipButton;
    bool m_isCanSkip = false;
    bool m_ended = false;
    Engine::Handle<Engine::SceneNode> m_hiddenMenu;
};

// Registers "Event".
void RegisterEventScene();

}  // namespace Zelt::App::Event
