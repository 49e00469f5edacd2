#pragma once
// The facts of one running event that its runners need: kind, story, arguments with their recorded
// outcomes, the return scene and its arguments, the battle the event sets, the event's input, and the
// stage the runners show things on (the event scene's, or the headless one).

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "engine/runtime/MathVector.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Signal.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "event/scenario/ScenarioData.h"
#include "master/records/Story.h"
#include "run/reward/RunContext.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Mst::Class {
class Buff;
}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Event {

// The event's input. Whoever reads the devices (the scene from the "Event" action map; tests and the
// headless player by script) feeds it; each input passes only while a runner waits for the player
// (Valid) and no skip confirmation is open.
class EventInputData {
public:
    static constexpr std::string_view k_actionMapName = "Event";
    bool Valid = false;
    bool IsSkipConfirm = false;

    void Submit() {
        if (Valid && !IsSkipConfirm) m_onSubmit.Invoke();
    }
    // A tap on the screen: needs no Valid, only no skip confirmation.
    void Tap() {
        if (!IsSkipConfirm) m_onTap.Invoke();
    }
    void SkipRequest() {
        if (Valid && !IsSkipConfirm) m_onSkipConfirm.Invoke();
    }
    // A direction: moves the focus of an open choice.
    void Select(Engine::Vector2 axis) {
        if (Valid && !IsSkipConfirm) m_onSelect.Invoke(axis);
    }
    Engine::Signal<Engine::Vector2>& OnSelect() { return m_onSelect; }
    Engine::Signal<>& OnSubmit() { return m_onSubmit; }
    Engine::Signal<>& OnTap() { return m_onTap; }
    Engine::Signal<>& OnSkipConfirm() { return m_onSkipConfirm; }
    // Raised when a runner begins to wait for the player (after Valid is set).
    Engine::Signal<>& OnWaitingForPlayer() { return m_onWaiting; }

private:
    Engine::Signal<> m_onSubmit, m_onTap, m_onSkipConfirm, m_onWaiting;
    Engine::Signal<Engine::Vector2> m_onSelect;
};

// A skip confirmation open: the event's input is silent meanwhile.
class StorySkipConfirmScope {
public:
    explicit StorySkipConfirmScope(EventInputData& input) : m_input(input) { m_input.IsSkipConfirm = true; }
    ~StorySkipConfirmScope() { m_input.IsSkipConfirm = false; }
    StorySkipConfirmScope(const StorySkipConfirmScope&) = delete;
    StorySkipConfirmScope& operator=(const StorySkipConfirmScope&) = delete;

private:
    EventInputData& m_input;
};

// The event settings; the defaults stand when the game has no settings of its own.
struct EventGlobalSettings {
    bool isEventScenarioPlayVoice = true;
    bool isStoryScenarioPlayVoice = true;
    float lipSyncWaitSec = 3;
    std::vector<std::string> lipSyncWaitVoiceScenarioNames;
    // Whole names: a listed name with a suffix is another scenario.
    bool IsLipSyncWaitVoiceScenario(const ScenarioData* scenario) const;
};

// A choice put to the player: the command, which options are usable now, and the option a resumed
// event repeats (-1 for none).
struct ChoiceOffer {
    const SelectCommand& command;
    std::vector<bool> usable;
    int lockIndex = -1;
    // The event's own stream, for a chooser that picks at random.
    Engine::IGameRandom* random = nullptr;
    // The run whose records the options' conditions read (a window asks again while it is open).
    Run::RunContext* run = nullptr;
    // The first usable option, else -1.
    int FirstUsable() const;
};

// The deck commands' window requests.
using EventCardPtr = std::shared_ptr<Save::Parameter::CardData>;
using EventCharmPtr = std::shared_ptr<Save::Parameter::CharmData>;
// A charm's sub-abilities before (a copy) and after (the run's charm) a redraw.
struct CharmRedrawPage {
    EventCharmPtr before;
    EventCharmPtr after;
};
// What the reward panel offers: rewards drawn by ID, or the given charms; titleKey empty for none.
struct EventRewardOffer {
    std::string titleKey;
    std::vector<std::string> rewardIDs;
    std::vector<EventCharmPtr> charms;
};

// What the runners show: the event scene's text box and dialogs, or the headless stand-in that logs.
class IEventStage {
public:
    virtual ~IEventStage() = default;
    virtual void SetSpeakerName(const std::string& name) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetTextBoxActive(bool active) = 0;
    virtual void SetCursorActive(bool active) = 0;
    // A one-button dialog, open until its button is pressed.
    virtual Engine::Task<> ShowSystemDialog(std::string title, std::string message, std::string button) = 0;
    // The line's voices, all at once; stopped when the line ends.
    virtual void PlayVoices(const std::vector<std::string>& voiceIDs) { (void)voiceIDs; }
    virtual void StopVoices(const std::vector<std::string>& voiceIDs) { (void)voiceIDs; }
    // The chosen option's index. By default the first usable one: a stage without a select area of
    // its own never stalls on a choice.
    virtual Engine::Task<int> ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken ct);
    // The in-run menu takes input while a line waits (one step of its pause count).
    virtual void MenuInputStart() {}
    virtual void MenuInputStop() {}
    // The first eligible tutorial of the key, before a choice's options appear; none by default (the
    // headless stage never shows one).
    virtual Engine::Task<> RunTutorialTask(std::string_view key, Engine::CancellationToken ct) {
        (void)key, (void)ct;
        co_return;
    }

    // The deck commands' windows. Without windows of its own a stage answers each at once: the first
    // candidate is picked, a deletion or preview shows nothing, a reward panel takes every reward it can
    // (a pick-one its first element).
    // The card the player picks among `cards` (the deck window, closing disabled); null for none.
    virtual Engine::Task<EventCardPtr> SelectCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken ct);
    // The player picks one of `cards`, confirms and its level goes up (the level-up deck window); the
    // card levelled, or null.
    virtual Engine::Task<EventCardPtr> EnhanceCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken ct);
    // The card before and after one level up, with its notice; the caller raises the level afterwards.
    virtual Engine::Task<> CardEnhancePreviewTask(const EventCardPtr& card) { (void)card; co_return; }
    // The charm the player picks among `charms` (the charm window, closing disabled); null for none.
    virtual Engine::Task<EventCharmPtr> SelectCharmTask(const std::vector<EventCharmPtr>& charms, Engine::CancellationToken ct);
    // The deletion area's animation of a card or a charm the run has lost.
    virtual Engine::Task<> DeleteCardTask(const EventCardPtr& card) { (void)card; co_return; }
    virtual Engine::Task<> DeleteCharmTask(const EventCharmPtr& charm) { (void)charm; co_return; }
    // One icon of a status effect queued for the next battle; plays on by itself.
    virtual void PreviewNextBattleBuff(const std::shared_ptr<const Mst::Class::Buff>& buff) { (void)buff; }
    // The charm preview window paging through the redrawn charms (`single`: one charm, one dialog).
    virtual Engine::Task<> CharmRedrawTask(const std::vector<CharmRedrawPage>& pages, bool single, Engine::CancellationToken ct) {
        (void)pages, (void)single, (void)ct;
        co_return;
    }
    // The reward panel over the run, until its next button (or every reward taken).
    virtual Engine::Task<> RewardPanelTask(const EventRewardOffer& offer, Run::RunContext& run, Engine::CancellationToken ct);
};

class EventContext {
public:
    using EventType = SceneManagement::EventArgs::EventType;
    static constexpr std::string_view k_defaultReturnScene = "Home";

    // `args` may be null: the kind is then `defaultType` and there is no return scene ("Home").
    // `run` is the run's records and streams that the event changes (null outside a run).
    EventContext(const ScenarioData* scenario, std::shared_ptr<SceneManagement::EventArgs> args, EventType defaultType,
                 IEventStage& stage, Run::RunContext* run, const EventGlobalSettings& settings);

    const std::string& ReturnSceneName() const { return m_returnSceneName; }
    const SceneManagement::SceneArgumentPtr& ReturnSceneArgs() const { return m_returnSceneArgs; }
    void SetReturnSceneArgs(SceneManagement::SceneArgumentPtr args) { m_returnSceneArgs = std::move(args); }
    // An empty name keeps the current one; still empty: "Home", with a warning.
    void SetReturnSceneName(const std::string& sceneName);
    EventInputData& InputData() { return m_input; }
    const std::shared_ptr<SceneManagement::BattleArgs>& BattleArgs() const { return m_battleArgs; }
    EventType Type() const { return m_type; }
    const std::shared_ptr<SceneManagement::EventArgs>& EventArgs() const { return m_args; }
    const std::shared_ptr<const Mst::Class::Story>& MstStory() const { return m_story; }
    const std::string& EventBackground() const { return m_background; }
    bool IsGalleryMode() const { return m_isGalleryMode; }
    bool IsOpening() const { return m_isOpening; }
    bool IsLipSyncWaitVoiceScenario() const { return m_isLipSyncWaitVoiceScenario; }
    const EventGlobalSettings& Settings() const { return m_settings; }
    IEventStage& Stage() { return m_stage; }
    // The command's position in the event's scenario; -1 when it is not in it.
    int CommandIndex(const BaseCommand& command) const;
    // The event's draws: the run's event stream, or the process's outside a run.
    Engine::IGameRandom& EventRandom();
    Run::RunContext* Run() { return m_run; }

    // A resumed event walks again from its start: until it has reached every branch its arguments
    // recorded, what it meets was saved with the last of them, so the run-changing commands skip (with
    // a log line) instead of changing the run twice. A branch reached marks its record repeated.
    bool IsReplaying() const { return !m_recordedToRepeat.empty(); }
    void NoteBranchReached(int commandIndex);
    // True (logging `what`) when a run-changing command is to skip as replayed.
    bool SkipReplayed(std::string_view what) const;

    // The battle the event leads to: its reward pack drawn, the deck shuffled, the return scene
    // "Battle". A battle ID with no row (or no run) logs an error and sets nothing.
    void BattleSet(const std::string& battleID);

private:
    const ScenarioData* m_scenario;
    std::shared_ptr<SceneManagement::EventArgs> m_args;
    EventType m_type;
    std::shared_ptr<const Mst::Class::Story> m_story;
    std::string m_returnSceneName;
    SceneManagement::SceneArgumentPtr m_returnSceneArgs;
    std::shared_ptr<SceneManagement::BattleArgs> m_battleArgs;
    EventInputData m_input;
    std::string m_background;
    bool m_isGalleryMode = false;
    bool m_isOpening = false;
    bool m_isLipSyncWaitVoiceScenario = false;
    EventGlobalSettings m_settings;
    IEventStage& m_stage;
    Run::RunContext* m_run;
    std::vector<int> m_recordedToRepeat;
};

// Runners that need the running event's context; given it once before the scenario starts.
class IUsingEventContext {
public:
    virtual ~IUsingEventContext() = default;
    virtual void SetContext(EventContext& context) = 0;
};

}  // namespace Zelt::App::Event
