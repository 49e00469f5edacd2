#pragma once
// Plays one event or story to its end and routes it: the stage's runners, the context, the director's
// run, then the end's rules (a story marked read, an unread after-ending story leading to the ending,
// HP out to the failure scene, a set battle to the battle, else the return scene). The headless
// player plays them with no window (its text waits complete at once) as the run session's event player.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/HeadlessFrames.h"
#include "event/scenario/ChoiceRunners.h"
#include "event/scenario/CommandEngineDirector.h"
#include "event/scenario/DeckRunners.h"
#include "event/scenario/ScenarioRunners.h"
#include "run/session/RunSession.h"

namespace Zelt::App::Event {

// Where an event goes when it ends.
struct EventEnd {
    std::string scene;
    SceneManagement::SceneArgumentPtr args;
    std::string battleID;  // set by the event, else empty
    bool storyNewlyRead = false;  // a story read for the first time
};

// The runners every event stage has.
class EventRunners {
public:
    explicit EventRunners(IEventStage& stage) : common(stage) {}
    std::vector<BaseCommandRunner*> All() { return {&jump, &common, &textBox, &event, &spawn, &select, &randomJump, &deck}; }
    void SetContext(EventContext& context) {
        textBox.SetContext(context);
        event.SetContext(context);
        select.SetContext(context);
        randomJump.SetContext(context);
        deck.SetContext(context);
    }
    JumpCommandRunner jump;
    CommonCommandRunner common;
    TextBoxCommandRunner textBox;
    EventCommandRunner event;
    SpawnCommandRunner spawn;
    SelectCommandRunner select;
    RandomJumpCommandRunner randomJump;
    DeckCommandRunner deck;
};

class EventRouting {
public:
    // The end of a played event: marks a story read and decides the next scene.
    static EventEnd End(EventContext& context);
    // The end of an event of `args` that changed nothing on its way.
    static EventEnd Finish(const SceneManagement::EventArgs& args);
    // The scenario of an asset key, read from the built assets; null with the reason in `error`
    // when it is missing or faulty.
    static std::shared_ptr<const ScenarioData> LoadScenario(const std::string& key, std::string& error);
};

// The stage with no window: it logs what it would show; dialogs close at once.
class HeadlessStage final : public IEventStage {
public:
    void SetSpeakerName(const std::string& name) override { m_speaker = name; }
    void SetText(const std::string& text) override;
    void SetTextBoxActive(bool active) override;
    void SetCursorActive(bool) override {}
    Engine::Task<> ShowSystemDialog(std::string title, std::string message, std::string button) override;
    // Answers each choice at once; without a chooser the first usable option.
    std::function<int(const ChoiceOffer&)> chooser;
    Engine::Task<int> ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken ct) override;

private:
    std::string m_speaker;
};

class HeadlessEventPlayer final : public Run::IRunEventPlayer {
public:
    // frames: where events played outside a run session step (runsim's one-node scenarios).
    explicit HeadlessEventPlayer(Engine::HeadlessFrames& frames);
    HeadlessEventPlayer();
    ~HeadlessEventPlayer() override;
    HeadlessEventPlayer(const HeadlessEventPlayer&) = delete;
    HeadlessEventPlayer& operator=(const HeadlessEventPlayer&) = delete;
    // The event record's or story's scenario by the arguments' key. A key that does not resolve, or a
    // faulty file, logs an error and goes to the return scene.
    Run::NodeScene Play(const SceneManagement::EventArgs& args, Engine::HeadlessFrames& frames) override;
    EventEnd PlayEvent(const SceneManagement::EventArgs& args, Run::RunContext* run = nullptr);
    // Plays `scenario` as the event of `args`, changing `run` (null: the run of the process's store).
    EventEnd PlayScenario(std::shared_ptr<const ScenarioData> scenario, const SceneManagement::EventArgs& args,
                          Run::RunContext* run = nullptr);
    // Answers the choices of the events it plays (see HeadlessStage::chooser).
    std::function<int(const ChoiceOffer&)> chooser;
    // The stage events play on instead of a headless one of its own (a test's scripted windows).
    IEventStage* stage = nullptr;
    // A run that has not ended after this many frames is cancelled (a scenario that never yields).
    int maxFrames = 60 * 60 * 30;

private:
    // The stage, runners and director the events play on, made by the first and kept for the next
    // while the stage stays (each event still gets a context of its own).
    struct Kit;
    Engine::HeadlessFrames* m_frames = nullptr;
    std::unique_ptr<Kit> m_kit;
};

}  // namespace Zelt::App::Event
