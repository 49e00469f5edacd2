#pragma once
// A player of the whole game, headless, through its real scenes: it feeds the input system like a pad
// would (Submit, directions, Cancel), picks the map's nodes by index, lets the battle's own headless
// player play each battle (greedy or random), and writes a trace of what happened: scene changes, node
// choices, stories and events with their choices and effects, tutorials, battles, rewards, and the
// run's state after each node, then the final save. It also checks
// the run as it goes: no error log line, no placeholder scene, the deck after a node equals the deck
// before it with the node's logged gains added and its logged removals taken away, 0 < HP <= max HP.
//
// Driven as an input source of the game's own program (src/main.cpp, built here under the name
// ZeltGameMain), so the scenes are the game's, registered the way the game registers them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/rx/Disposables.h"
#include "master/records/DifficultyInfo.h"

namespace Zelt::Engine {
class SoftwareRenderer;
class SpriteCache;
}

namespace Zelt::App::Battle {
class BattleActionContext;
class ScriptedPlayer;
}

// The game's main, renamed in the build of this program.
int ZeltGameMain(int argc, char** argv);

namespace Zelt::Tests::RunPlay {

struct PlayerOptions {
    enum class Mode {
        // Submit on whatever is up, the scripted node choices on the map, the greedy battle player.
        Scripted,
        // Once the run is on the map: seeded random presses among the moves a scene takes, random
        // node choices, the random battle player. Never Start, Back or anything that leaves the run.
        Random,
    };
    Mode mode = Mode::Scripted;
    // The battle player: greedy (the scripted mode's) or random (the random mode's) unless set.
    enum class Battles { ByMode, Greedy, Random };
    Battles battles = Battles::ByMode;
    // Scripted: the index among the map's next selectable nodes, one per map decision (the last one
    // repeats; an index past the choices takes the last choice).
    std::vector<int> nodeChoices;
    // The player's own stream (never one of the game's).
    int seed = 1;
    // The new player's style and difficulty, picked as a player picks them at the home: the difficulty
    // is set in the save before the home opens (so its window does not ask), the style is owned there
    // and taken in the home's preparation window. Empty, Default: the home's first offers.
    std::string style;
    App::Mst::Class::DifficultyType difficulty = App::Mst::Class::DifficultyType::Default;
    // Presses and decisions at most before the run is stopped as hung.
    int maxSteps = 20000;
    // Frames between two of the player's presses.
    int cadence = 8;
    // Scripted: the index among an event choice's usable options, one per choice (the last repeats;
    // past the choices takes the last). Empty: Submit on the first usable one, where the focus starts.
    std::vector<int> eventChoices;
    // The game's tutorials are shown as a windowed game shows them, and paged through with Submit.
    bool tutorials = false;
    // At this event choice (1: the run's first; 0: never), once the choice is in the save, the game
    // quits there; its scenes, save store and progress go as in a new process, and it boots again
    // from the save (switches with a --data-dir) and goes on with the run from the home.
    int quitAtEventChoice = 0;
    // Random mode: the in-run menu is opened at the run's first map and now and then later, each of its
    // windows (deck, charms, map, commissions, the settings) looked through and closed, the menu closed
    // by its button, back to the map; once home after the run, each book and the settings are opened,
    // looked through and closed before the game quits.
    bool tour = false;
    // When above 0: the game quits once this many nodes are passed (the run is not played to its end).
    int stopAfterNodes = 0;
    // Per scene, a cycle of presses that replaces Submit there (scripted mode): e.g. the shop
    // {"South", "South", "East", "South"}. Names are gamepad controls.
    std::map<std::string, std::vector<std::string>> scenePresses;
    // When set, PNGs of the screens go here, numbered in order and named by scene ("003-Map.png"):
    // a moment after each scene is up, the map before each choice, a battle's first decision, and the
    // first presses in each scene (its panels and windows). They change nothing of the run.
    std::string shotDir;
};

// The scripted player with these node choices: Submit on whatever is up, and in the shop a buy of the
// product in focus before leaving (Cancel is the leave button, Submit answers its question).
PlayerOptions ScriptedChoices(std::vector<int> nodeChoices, int seed = 1);

// The run's state as the save holds it.
struct RunState {
    bool valid = false;
    int hp = 0, maxHp = 0, money = 0;
    std::vector<std::string> deck;  // card IDs in deck order ("ID+levels" for an enhanced card)
    std::vector<std::string> charms;
    std::vector<std::string> special;
};

class ScenePlayer final : public Engine::IInputSource {
public:
    explicit ScenePlayer(PlayerOptions options);
    ~ScenePlayer() override;
    ScenePlayer(const ScenePlayer&) = delete;
    ScenePlayer& operator=(const ScenePlayer&) = delete;

    void Poll() override;
    int IdleFrames() const override;

    // The game's program with this player at the input: adds the player as an input source, runs
    // ZeltGameMain with these switches (after the program's name) and returns its exit code.
    int Play(const std::vector<std::string>& switches);

    // Back home after the run's end: the final save is in the trace (or stopped after the nodes asked).
    bool Finished() const { return m_finished; }
    const std::vector<std::string>& Trace() const { return m_trace; }
    // What went wrong, one line each (empty: the run was sound).
    const std::vector<std::string>& Failures() const { return m_failures; }
    int Steps() const { return m_steps; }
    int NodesPassed() const { return m_nodesPassed; }
    // Visits of the in-run menu the tour made, each back to the map.
    int MenuVisits() const { return m_menuVisits; }
    // The buttons Submit was pressed on, by scene and button ("Shop/LeaveButton"), with their counts.
    const std::map<std::string, int>& PressedKinds() const { return m_pressedKinds; }
    // Whether a press of the run landed on a button whose "scene/button" kind contains kind.
    bool PressedAnywhere(const std::string& kind) const;
    bool Offered(const std::string& name) const;

    // The trace's line that starts the final save.
    static constexpr const char* k_finalMarker = "---- final save ----";
    // The trace's line where the game quit mid-event and booted again from its save.
    static constexpr const char* k_rebootMarker = "---- quit, boot again from the save ----";
    // The final save as the trace writes it, from its marker on: the play record, the player, the
    // reset run slot, read from the process's save store.
    static std::vector<std::string> FinalSave();

private:
    class Sink;
    friend class Sink;

    void Start();
    void Act();
    void OnLog(const Engine::LogMessage& message);
    void OnSceneChange(const std::string& from, const std::string& to);
    void OnBattle(App::Battle::BattleActionContext& context);
    bool ActOnMap();
    bool ActOnDeckSearch();
    bool ActOnEventRewards();
    bool ActOnEventChoice();
    bool ActOnTutorial();
    bool ActOnSettings();
    bool ActOnRunMenu();
    bool ActOnHomeTour();
    bool ActOnBook();
    enum class Aim { Missing, Moved, OnIt };
    Aim StepToward(const std::string& name, bool across = false);
    Aim SteerToward(const std::string& name);
    bool ActOnGoals();
    const char* RandomDirection();
    bool QuitOnceChoiceSaved();
    void Reboot();
    static void ResetProcess();
    void TraceEvent();
    void PrepareNewPlayer();
    bool ActOnStyleChoice();
    void Press(const std::string& control);
    // A question that takes keys only once it has shown keeps a scripted press until then.
    bool QuestionStillShowing();
    void Fail(std::string why);
    void EndNode(const std::string& node);
    static RunState Snapshot();
    void WriteFinalSave();
    void Shoot(const std::string& what);

    PlayerOptions m_options;
    Engine::ScriptedInput m_keys;
    Engine::XorShiftRandom m_random;
    std::unique_ptr<Sink> m_sink;
    Engine::CompositeDisposable m_subscriptions;
    std::unique_ptr<Engine::CompositeDisposable> m_battleSubscriptions;
    // The battle keeps its player; this one only looks while the battle lasts.
    std::weak_ptr<App::Battle::ScriptedPlayer> m_battlePlayer;
    bool m_started = false;
    bool m_finished = false;
    int m_nextAct = 0;
    int m_steps = 0;
    int m_mapDecisions = 0;
    int m_nodesPassed = 0;
    int m_eventChoicesMade = 0;
    // The choice to quit at was made: the game quits once the save holds it.
    bool m_quitOnceSaved = false;
    bool m_rebootPending = false;
    // Booting again: the title and the home on the way back into the run are no run end.
    bool m_rebooting = false;
    // The tour (PlayerOptions::tour): the in-run menu's visit, the home's after the run.
    enum class MenuPhase { None, Opening, Page, Window, Closing, Reopening };
    MenuPhase m_menuPhase = MenuPhase::None;
    bool m_menuWanted = false;
    std::size_t m_menuTarget = 0;
    int m_menuWait = 0;
    int m_windowPresses = 0;
    int m_menuVisits = 0;
    bool m_windowSeen = false;
    bool m_menuSettingsSeen = false;
    int m_settingsPresses = 0;
    bool m_touringHome = false;
    std::size_t m_homeTarget = 0;
    bool m_settingsFromTour = false;
    bool m_settingsWereOpen = false;
    int m_homeWait = 0;
    int m_homeMoves = 0;
    int m_bookPresses = 0;
    // Buttons the tour aims at in this scene visit (node names), with random presses between.
    std::vector<std::string> m_goals;
    int m_goalRest = 0;
    int m_goalMisses = 0;
    bool m_inRun = false;
    bool m_runEnded = false;
    bool m_battleLive = false;
    std::string m_battleStage;
    long long m_battleDecisions = 0;
    int m_battleStall = 0;
    // The open deck search's candidates, and its pick as the battle player makes it: the owned cards the
    // view is to tick.
    std::vector<const void*> m_searchCandidates;
    std::vector<const void*> m_searchWanted;
    std::string m_scene;
    std::string m_nodeKind;  // the node being played, as the map named it
    std::map<std::string, int> m_scenePressIndex;
    // When each waiting system dialog was first seen waiting (unscaled seconds).
    std::map<const void*, double> m_questionsSince;
    std::map<std::string, int> m_pressedKinds;
    RunState m_before;
    std::vector<std::string> m_gains;     // card IDs the node logged as gained
    std::vector<std::string> m_removals;  // card IDs the node logged as removed
    std::vector<std::string> m_trace;
    std::vector<std::string> m_failures;
    // Screenshots (only with PlayerOptions::shotDir).
    std::shared_ptr<Engine::SpriteCache> m_sprites;
    std::unique_ptr<Engine::SoftwareRenderer> m_shots;
    int m_shotCount = 0;
    int m_settleSteps = -1;   // steps since the scene finished loading; -1 once its shot is taken
    int m_scenePresses = 0;   // presses in this scene visit
    bool m_mapShot = false;   // the map's choice was shot on this visit
};

// What one of the game's log lines means to the player: a card the deck gained or lost (id), a line
// for the trace (text, without colour tags), or a failure (an error, a placeholder scene).
struct LogLine {
    enum class Kind { None, Note, Gain, Removal, Failure };
    Kind kind = Kind::None;
    std::string text;
    std::string id;
};
LogLine ReadLogLine(const Engine::LogMessage& message);

// The run's change between two states: "hp -5 max hp +8 money +30 cards +card_a -card_b charms +charm_c"
// (cards and charms by ID, as a multiset); a part that did not change is left out, "no change" when
// nothing did.
std::string RunChange(const RunState& before, const RunState& after);

// One node as the player saw it: the deck before and after (card IDs, an enhanced card marked
// "ID+levels"), the card IDs its log lines gained and removed, the HP after it, and whether the run
// goes back to the map (rather than to its end).
struct NodeOutcome {
    std::vector<std::string> deckBefore, deckAfter, gains, removals;
    int hp = 0, maxHp = 0;
    bool backToMap = true;
};
// What is wrong with the node: the deck is not the deck before with the logged gains added and the
// logged removals taken away (an enhancement is neither), a logged removal of a card the deck did
// not hold, HP out of (0, max] on the way back to the map. Empty when sound.
std::vector<std::string> CheckNode(const NodeOutcome& node);

// Where two traces part: empty when equal, else the index of the first differing line, which part of
// the trace it is in, both lines and the line before.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

}  // namespace Zelt::Tests::RunPlay
