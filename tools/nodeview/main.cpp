// nodeview: opens the rest or the treasure scene on a fixture run (a style's starting state, the node
// drawn by the run's own rules at a seed), so the scene can be played with the keyboard, a gamepad or
// the mouse (or by a --script headless), without a map to reach it.
//   nodeview --node Rest|Treasure|Event [--style s0001] [--seed N] [--hp N] [--status Select|Rest|CardEnhance]
//            [--event ID] [--money N] [--language ja|en_US|zh_TW|zh_CN]
//            [the game's switches: --headless --frames N --screenshot F:PATH --script FILE]

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../common/FixtureRunViewer.h"
#include "../common/ViewerLoop.h"
#include "app/boot/TextLookups.h"
#include "app/loading/SceneLoadingScreen.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Inputs.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/text/Language.h"
#include "engine/anim/Animation.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/WindowedApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTrack.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/ui/UiSystem.h"
#include "master/records/Battle.h"
#include "master/records/Mission.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/MapNodeModel.h"
#include "run/menu/DungeonMenuService.h"
#include "run/nodes/rest/RestProc.h"
#include "run/nodes/treasure/TreasureProc.h"
#include "event/scene/EventProc.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundPlayer.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;
namespace Sim = Zelt::Tools::BattleSim;
using App::SceneManagement::SceneTransitionManager;
using NodeKind = App::Run::MapNodeModel::NodeKind;

namespace {

// What the command line asks for, with the defaults used when a switch is absent. Launch takes a
// copy, so the values outlive the parsing in main.
struct Options {
    NodeKind kind = NodeKind::Rest;
    std::string style = "s0001";
    int seed = 1;
    // A negative value means the switch was not given and the scenario keeps its own hit points; 0
    // counts as a given value.
    int hp = -1;
    // Used for a Rest node alone; Launch ignores it for the other kinds.
    App::SceneManagement::RestArgs::Status status = App::SceneManagement::RestArgs::Status::Select;
    // An Event node: the event record played, the run's money, and the language.
    std::string eventID = "event_lost_peddler";
    // Negative leaves the run's starting money as it is, so --money 0 really does set an empty
    // purse.
    int money = -1;
    // Empty keeps the language that Language::InitializeTask settled on.
    std::string language;
};

// The node of the kind drawn as the map would draw it: the first candidate of that kind on a level.
App::SceneManagement::SceneArgumentPtr DrawNode(const Options& options, App::Run::RunContext& run) {
    namespace Mst = App::Mst;
    // Both loops go in table order and stop at the first candidate and level that share a group. A
    // candidate of the right kind whose group has no level is passed over, and the next one is
    // tried.
    for (const auto& candidate : Mst::MstMemoryManager::MissionNode()->All()) {
        if (App::Run::MapNodeModel::NodeKindOf(*candidate) != options.kind) continue;
        for (const auto& level : Mst::MstMemoryManager::MissionLevel()->All()) {
            if (level->GroupID() != candidate->GroupID()) continue;
            auto mission = Mst::MstMemoryManager::Mission()->FindByMissionID(level->MissionID());
            // The mission is written to the run before the model is built from that run. This
            // happens just for the matching pair, so pairs that were passed over leave no trace in
            // the run.
            run.map.SetCurrentMissionID(level->MissionID().Str());
            App::Run::MapNodeModel model(run, options.kind, mission, level, candidate);
            // The model is a local, but the returned pointer shares ownership of the arguments, so
            // they outlive it.
            return model.Decision().args;
        }
    }
    // Launch turns this null into an exception.
    return nullptr;
}

// Builds the system nodes, starts the services, writes the fixture saves, makes the scene's
// arguments and then changes to the scene. The parameters are taken by value because the coroutine
// goes on after the call in main has returned.
Task<> Launch(Options options, std::shared_ptr<ActionSet> actions) {
    auto& system = SceneNode::Create("!System");
    auto& input = SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<PlayerInput>(std::move(actions), "Title");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    // The pointer is kept across the awaits below: it later receives the ready flag, the scene
    // arguments and the scene change.
    auto* manager = &SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
    SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
    SceneNode::Create("UI Camera", &system).AddComponent<Camera>();
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    // Comes after InitializeTask, so that the language asked for replaces the one chosen there.
    if (!options.language.empty()) co_await App::Language::ChangeLanguage(options.language);
    co_await App::Sound::SoundPlayer::InitializeTask(system);
    co_await NextFrame();
    // Set once the catalogue, the language and the sound have been awaited, and before the scene
    // change at the end.
    manager->SetSystemSceneInitialized(true);

    Sim::Scenario scenario;
    scenario.style = options.style;
    scenario.seed = options.seed;
    if (options.hp >= 0) scenario.partnerHp = options.hp;
    // The scenario takes the first battle record, whichever it is, and the loop breaks at once. An
    // empty table leaves the field at its default.
    for (const auto& battle : App::Mst::MstMemoryManager::Battle()->All()) {
        scenario.battle = battle->ID().Str();
        break;
    }
    // The shared generator is seeded before the saves are prepared, and the run's own streams get
    // the same number below, so a given --seed repeats its draws.
    Random::SeedAll(options.seed);
    Sim::PrepareRunSaves(scenario);
    auto& user = App::Save::UserData::Instance();
    RandomStreams streams(options.seed);
    // The context is built from the map and deck saves, so it must come after PrepareRunSaves.
    App::Run::RunContext run(*user.Map().Data(), *user.Deck().Data(), streams);
    // Replaces the starting money before the node is drawn, so the drawing already sees the new
    // amount.
    if (options.money >= 0) run.map.SetMoney(options.money);
    App::SceneManagement::SceneArgumentPtr args;
    // An event is named by its ID and needs no drawing. Its arguments also name the Map scene,
    // which main registers as the end of the program.
    if (options.kind == NodeKind::Event) {
        args = std::make_shared<App::SceneManagement::EventArgs>(options.eventID, App::SceneManagement::SceneName::k_Map);
    } else {
        args = DrawNode(options, run);
    }
    // Null can come from DrawNode alone, as the event branch has just made its arguments.
    if (!args) throw InvalidOperationError("the content has no node of that kind on a level");
    const std::string scene = options.kind == NodeKind::Rest       ? App::SceneManagement::SceneName::k_Rest
                              : options.kind == NodeKind::Treasure ? App::SceneManagement::SceneName::k_Treasure
                                                                   : App::SceneManagement::SceneName::k_Event;
    // The cast gives null for treasure and event arguments, so the status is applied to a rest
    // scene and skipped for the others.
    if (auto rest = std::dynamic_pointer_cast<App::SceneManagement::RestArgs>(args)) rest->SetCurrentStatus(options.status);
    // ChangeSceneTask is given just the scene's name, so the arguments have to be stored under
    // that same name beforehand.
    manager->Args().Set(scene, args);
    Log::Info("nodeview: " + scene + ", style " + options.style + ", seed " + std::to_string(options.seed));
    co_await manager->ChangeSceneTask(scene);
}

}  // namespace

// Takes out the switches of this tool, passes the rest to ParseGameSwitches, registers the scenes
// and runs the frames. Returns 1 for a bad switch, a failed start or a failed frame loop, 2 when
// an error was logged, and 0 otherwise.
int main(int argc, char** argv) {
    std::vector<std::string> args;
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // As with the switches below, a --node that ends the line without a value is not taken
        // here and goes on to ParseGameSwitches.
        if (arg == "--node" && i + 1 < argc) {
            const std::string node = argv[++i];
            // Checked here because the choice below would take any other word for Event.
            if (node != "Rest" && node != "Treasure" && node != "Event") {
                std::fprintf(stderr, "nodeview: --node is Rest, Treasure or Event\n");
                return 1;
            }
            options.kind = node == "Rest" ? NodeKind::Rest : node == "Treasure" ? NodeKind::Treasure : NodeKind::Event;
        } else if (arg == "--event" && i + 1 < argc) {
            options.eventID = argv[++i];
        } else if (arg == "--money" && i + 1 < argc) {
            // atoi reads text that is not a number as 0, which counts as a given amount.
            options.money = std::atoi(argv[++i]);
        } else if (arg == "--language" && i + 1 < argc) {
            options.language = argv[++i];
        } else if (arg == "--style" && i + 1 < argc) {
            options.style = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = std::atoi(argv[++i]);
        } else if (arg == "--hp" && i + 1 < argc) {
            options.hp = std::atoi(argv[++i]);
        } else if (arg == "--status" && i + 1 < argc) {
            const std::string status = argv[++i];
            using Status = App::SceneManagement::RestArgs::Status;
            // Unlike --node, an unknown word is not refused: it gives Select, the same as leaving
            // the switch out.
            options.status = status == "Rest" ? Status::Rest : status == "CardEnhance" ? Status::CardEnhance : Status::Select;
        } else {
            args.push_back(arg);
        }
    }
    const auto parsed = Zelt::Tools::Viewer::ParseGameSwitches(args, "nodeview");
    if (!parsed) return 1;
    const CommandLine& line = *parsed;
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    if (!Zelt::Tools::Viewer::StartFixtureRunViewer("nodeview")) return 1;
    // The scene loads the in-run menu as in a run: Tab opens it while the scene takes input.
    App::DungeonMenu::InstallDungeonMenu();
    // All three scenes are registered whatever the kind, and Launch picks one by name.
    App::Rest::RegisterRestScene();
    App::Treasure::RegisterTreasureScene();
    App::Event::RegisterEventScene();
    // The wipe is built in code under the transition manager's default address: the template is
    // one node with the wipe component added.
    Stowage::RegisterTemplate(SceneTransitionManager::k_defaultWipeAddress,
                              [](SceneNode& root) { root.AddComponent<App::SceneManagement::UI::SceneLoadingWipe>(); });
    // The node ends by going back to the map: here that ends the program.
    Scenes::Register(SceneTransitionManager::GetStowageKey(App::SceneManagement::SceneName::k_Map),
                     App::SceneManagement::SceneName::k_Map, [](Scene&) {
                         Log::Info("nodeview: the node ends (it goes to Map)");
                         Application::Quit();
                     });

    // A local of main, so the feed lasts through the whole of RunFrames.
    Zelt::Tools::Viewer::ScriptFeed script(line);
    auto actions = ActionSet::LoadFile((Sim::AssetsRoot() / "Input/actions.json").string());
    // Launch runs detached, and its awaits are served by the frames that RunFrames steps.
    Launch(options, actions).Forget();
    const int ran = Zelt::Tools::Viewer::RunFrames(line, "Zelt node view", "nodeview");
    if (ran < 0) return 1;
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    return Log::ErrorCount() > 0 ? 2 : 0;
}
