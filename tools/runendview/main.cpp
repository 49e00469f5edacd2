// runendview: opens the map clear or the map failed scene on a fixture run (a style's starting state on
// the second mission's last level, a route of passed nodes, charms, used special cards and a commission),
// so the telop and the run result window can be looked at and used without playing a run to its end.
//   runendview --end Clear|Failed [--style s0001] [--seed N] [--circuit]
//              [the game's switches: --headless --frames N --screenshot F:PATH --script FILE]
// The failure comes after the defeat that records the run, as a lost battle does.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../common/FixtureRunViewer.h"
#include "../common/ViewerLoop.h"
#include "app/boot/TextLookups.h"
#include "app/loading/SceneLoadingScreen.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Inputs.h"
#include "core/input/InputSystemManager.h"
#include "core/text/Language.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTrack.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "master/records/Battle.h"
#include "master/records/MstMemoryManager.h"
#include "run/clear/MapClearScene.h"
#include "run/failed/MapFailedScene.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundPlayer.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;
namespace Sim = Zelt::Tools::BattleSim;
using App::SceneManagement::SceneName;
using App::SceneManagement::SceneTransitionManager;

namespace {

struct Options {
    bool cleared = true;
    std::string style = "s0001";
    int seed = 1;
    bool circuit = false;
};

// The run as its last battle left it: on the last level of the second mission, with a route behind it.
void WriteFixtureRun(const Options& options) {
    using NT = App::Save::Parameter::MapParameter::NodeType;
    auto& user = App::Save::UserData::Instance();
    auto& map = *user.Map().Data();
    const std::string character = map.PlayableCharacterID();
    if (options.circuit) map.SetDungeonProgress(2);
    map.SetMapID("map_vale", character);
    map.SetStartMissionID("mission_vale2");
    map.SetCurrentNodeIndex(9);
    App::Save::Parameter::DrawnStageData last;
    last.SetMissionLevelID("lv_vale2_7");
    last.SetMissionNodeID("node_vale2_last");
    map.SetDrawnStageDataList({last});
    for (NT type : {NT::Start, NT::Battle, NT::Event, NT::Battle, NT::Treasure, NT::Shop, NT::EliteBattle, NT::Rest,
                    NT::Battle, NT::Start, NT::Battle, NT::BossBattle})
        map.AddPassedNodeType(type);
    map.TryAddCharm("charm_wick_ring");
    map.TryAddCharm("charm_teapot");
    map.TryAddCharm("charm_venom_tooth");
    if (!map.CharmList().empty()) map.SetEquippedPassive(*map.CharmList().front());
    for (const char* id : {"sp_moth", "sp_owl"}) map.AddUseSpecialCardId(id);
    map.AddAchievedCommission("comm_crab_hunt", false, 30);
    // A run always has its difficulty, which the result's status panel names.
    map.SetDifficulty(Zelt::App::Mst::Class::DifficultyType::Normal);
    map.SetHP(options.cleared ? map.MaxHP() / 2 : 0);
    map.SetMoney(137);
}

Task<> Launch(Options options, std::shared_ptr<ActionSet> actions) {
    auto& system = SceneNode::Create("!System");
    auto& input = SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<PlayerInput>(std::move(actions), "Title");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    auto* manager = &SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
    SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    co_await App::Sound::SoundPlayer::InitializeTask(system);
    co_await NextFrame();
    manager->SetSystemSceneInitialized(true);

    Sim::Scenario scenario;
    scenario.style = options.style;
    scenario.seed = options.seed;
    for (const auto& battle : App::Mst::MstMemoryManager::Battle()->All()) {
        scenario.battle = battle->ID().Str();
        break;
    }
    Random::SeedAll(options.seed);
    Sim::PrepareRunSaves(scenario);
    WriteFixtureRun(options);
    if (!options.cleared)
        App::SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(
            App::Save::Parameter::PlayRecordData::ReasonID::DefeatByEnemy, "enemy_hollow_king");
    const std::string scene = options.cleared ? SceneName::k_MapClear : SceneName::k_MapFailed;
    Log::Info("runendview: " + scene + ", style " + options.style + ", seed " + std::to_string(options.seed));
    co_await manager->ChangeSceneTask(scene);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--end" && i + 1 < argc) {
            const std::string end = argv[++i];
            if (end != "Clear" && end != "Failed") {
                std::fprintf(stderr, "runendview: --end is Clear or Failed\n");
                return 1;
            }
            options.cleared = end == "Clear";
        } else if (arg == "--style" && i + 1 < argc) {
            options.style = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = std::atoi(argv[++i]);
        } else if (arg == "--circuit") {
            options.circuit = true;
        } else {
            args.push_back(arg);
        }
    }
    const auto parsed = Zelt::Tools::Viewer::ParseGameSwitches(args, "runendview");
    if (!parsed) return 1;
    const CommandLine& line = *parsed;
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    if (!Zelt::Tools::Viewer::StartFixtureRunViewer("runendview")) return 1;
    App::MapClear::RegisterMapClearScene();
    App::MapFailed::RegisterMapFailedScene();
    Stowage::RegisterTemplate(SceneTransitionManager::k_defaultWipeAddress,
                              [](SceneNode& root) { root.AddComponent<App::SceneManagement::UI::SceneLoadingWipe>(); });
    // The scene ends by going home: here that ends the program.
    Scenes::Register(SceneTransitionManager::GetStowageKey(SceneName::k_Home), SceneName::k_Home, [](Scene&) {
        Log::Info("runendview: the run has ended (it goes to Home)");
        Application::Quit();
    });

    Zelt::Tools::Viewer::ScriptFeed script(line);
    auto actions = ActionSet::LoadFile((Sim::AssetsRoot() / "Input/actions.json").string());
    Launch(options, actions).Forget();
    const int ran = Zelt::Tools::Viewer::RunFrames(line, "Zelt run end view", "runendview");
    if (ran < 0) return 1;
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    return Log::ErrorCount() > 0 ? 2 : 0;
}
