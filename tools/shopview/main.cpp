// shopview: opens the shop scene on a run made from a style (its starting deck) and a shop drawn at a
// shop node, so the shop can be played with the keyboard, a gamepad or the mouse (or by a --script
// headless) before a map leads to it. Leaving the shop ends the program.
//   shopview [--style s0001] [--money N] [--seed N] [--language ja|en_US|zh_TW|zh_CN] [--free N]
//            [--charm ID]... [the game's switches: --headless --frames N --screenshot F:PATH --script FILE]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../common/ViewerLoop.h"
#include "app/game/GameScenes.h"
#include "app/boot/TextLookups.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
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
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/ui/UiSystem.h"
#include "master/records/Deck.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/Mission.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Style.h"
#include "run/map/MapNodeModel.h"
#include "run/menu/DungeonMenuService.h"
#include "run/nodes/shop/ShopProc.h"
#include "save/store/UserData.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;
using App::Mst::MstMemoryManager;
using App::Mst::MstString;

namespace {

// What the tool's own switches set; the defaults apply to a switch that is not given. An empty
// language leaves the one chosen by the language setup, and repeated --charm switches add up in
// order.
struct Options {
    std::string style = "s0001";
    int money = 300;
    int seed = 7;
    int freeBuy = 0;
    std::string language;
    std::vector<std::string> charms;
};

std::filesystem::path AssetsRoot() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Goes two levels up from the executable: /work/bin/shopview leads to /work/assets. If the
    // link cannot be read, the path is relative to the working directory.
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

// The run's records in the save slots, and the shop node's scene arguments drawn by the node's rules.
std::shared_ptr<App::SceneManagement::ShopArgs> PrepareRun(const Options& options, RandomStreams& streams) {
    // An unknown style stops the preparation with an exception, which OpenShop catches.
    auto style = MstMemoryManager::Style()->FindByID(MstString::Borrow(options.style));
    if (!style) throw ArgumentError("shopview: no style " + options.style);
    auto map = std::make_shared<App::Save::Parameter::MapParameter>();
    auto deck = std::make_shared<App::Save::Parameter::DeckParameter>();
    map->SetStyleID(options.style);
    std::shared_ptr<const App::Mst::Class::Character> first;
    // Finds the character with the lowest Order. The strict comparison keeps the earlier row on a
    // tie, and an empty table leaves the pointer null, in which case no character is set.
    for (const auto& row : MstMemoryManager::Character()->All())
        if (!first || row->Order() < first->Order()) first = row;
    if (first) map->SetPlayableCharacterID(first->ID().Str());
    map->SetMaxHP(style->MaxHP());
    map->SetHP(style->MaxHP());
    map->SetMoney(options.money);
    map->SetFreeBuyCount(options.freeBuy);
    // Adds one card for each matching row, so a card that has three rows in the style's deck is in
    // the deck three times.
    for (const auto& row : MstMemoryManager::Deck()->All())
        if (row->DeckID() == style->DeckID())
            deck->CardDataList().Add(std::make_shared<App::Save::Parameter::CardData>(row->CardID().Str()));
    for (const auto& id : options.charms) map->TryAddCharm(id);
    App::Save::UserData::Instance().Map().SetData(map);
    App::Save::UserData::Instance().Deck().SetData(deck);

    using Kind = App::Run::MapNodeModel::NodeKind;
    // Takes the first shop node that has a mission level in its own group; a shop node without
    // such a level is passed over. The mission ID goes into the map data before the run context
    // and the model are built on it, so both see the mission the shop belongs to.
    for (const auto& node : MstMemoryManager::MissionNode()->All()) {
        if (App::Run::MapNodeModel::NodeKindOf(*node) != Kind::Shop) continue;
        for (const auto& level : MstMemoryManager::MissionLevel()->All()) {
            if (level->GroupID() != node->GroupID()) continue;
            map->SetCurrentMissionID(level->MissionID().Str());
            App::Run::RunContext run(*map, *deck, streams);
            App::Run::MapNodeModel model(run, Kind::Shop, MstMemoryManager::Mission()->FindByMissionID(level->MissionID()),
                                         level, node);
            return model.CreateShopArgument();
        }
    }
    // Reached only when no shop node could be paired with a level.
    throw ArgumentError("shopview: the content has no shop node");
}

// Brings up the data in the order in which it is needed, then switches to the shop: assets,
// language, master tables, save slots, and last the run, which reads the tables and fills the
// slots. The options are taken by value, so the coroutine keeps its own copy across its waits.
Task<> OpenShop(Options options, App::SceneManagement::SceneTransitionManager* manager) {
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    if (!options.language.empty()) co_await App::Language::ChangeLanguage(options.language);
    co_await MstMemoryManager::Instance().SetupTask();
    App::Save::UserData::Instance().Initialize();
    RandomStreams streams(options.seed);
    std::shared_ptr<App::SceneManagement::ShopArgs> args;
    // A bad style or content without a shop ends here as a logged error and a request to quit; the
    // scene is never changed.
    try {
        args = PrepareRun(options, streams);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        Application::Quit();
        co_return;
    }
    manager->SetSystemSceneInitialized(true);
    co_await NextFrame();
    co_await NextFrame();
    // The arguments are stored under the scene's name before the change is requested, so they are
    // there when the shop scene starts.
    manager->Args().Set(App::SceneManagement::SceneName::k_Shop, args);
    manager->ChangeScene(App::SceneManagement::SceneName::k_Shop);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // A switch that is missing its value falls through to the last branch and is handed to
        // ParseGameSwitches together with everything this loop does not know. The numbers go
        // through atoi, which turns text without a leading number into 0.
        if (arg == "--style" && hasValue) options.style = argv[++i];
        else if (arg == "--money" && hasValue) options.money = std::atoi(argv[++i]);
        else if (arg == "--seed" && hasValue) options.seed = std::atoi(argv[++i]);
        else if (arg == "--free" && hasValue) options.freeBuy = std::atoi(argv[++i]);
        else if (arg == "--language" && hasValue) options.language = argv[++i];
        else if (arg == "--charm" && hasValue) options.charms.push_back(argv[++i]);
        else args.push_back(arg);
    }
    // Sees only the arguments left over above, so the tool's own switches never reach it; no
    // result means exit code 1.
    const auto parsed = Zelt::Tools::Viewer::ParseGameSwitches(args, "shopview");
    if (!parsed) return 1;
    const CommandLine& line = *parsed;
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    // The same number seeds the RandomStreams in OpenShop, so --seed governs both sources.
    Random::SeedAll(options.seed);
    // Uses a memory backend for preferences, so what is changed while viewing stays out of a
    // lasting store.
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    // Must be set before OpenShop runs, as its first step initializes Stowage.
    Stowage::SetRoot(AssetsRoot());
    Zelt::Tools::Viewer::InstallFrameServices();
    MstMemoryManager::Instance().SetDataSource(std::make_shared<App::Mst::StowageMasterDataSource>());
    App::InstallTextLookups();
    // The scene loads the in-run menu as in a run: Tab opens it while the scene takes input.
    App::DungeonMenu::InstallDungeonMenu();
    App::Run::Shop::RegisterShopScene();
    App::RegisterGameScenes(App::GameSceneOptions{});
    // Reads the run back from the save slots at the moment of leaving, so the line reports the
    // money, deck and charms after shopping. Each charm ID brings its own leading space: two
    // charms read "charms: a b." and none reads "charms:.". The hook then asks the application to
    // quit.
    App::Run::Shop::ShopProc::SetLeaveHook([](const std::string& next) {
        const auto& map = *App::Save::UserData::Instance().Map().Data();
        std::string charms;
        for (const auto& charm : map.EquippedCharms()) charms += " " + charm->CharmID();
        Log::Info("shopview: the shop left for " + next + " with " + std::to_string(map.Money()) + " money, " +
                  std::to_string(App::Save::UserData::Instance().Deck().Data()->CardDataList().Count()) +
                  " cards, charms:" + charms + ".");
        Application::Quit();
        return true;
    });

    // The input and scene managers hang under one system node, created before the coroutine starts
    // because that uses the transition manager.
    auto& system = SceneNode::Create(App::SceneManagement::SceneTransitionManager::k_SystemScene);
    auto& input = SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<PlayerInput>(ActionSet::LoadFile((AssetsRoot() / "Input/actions.json").string()), "Title");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    // A plain pointer that OpenShop keeps across its waits; the node must therefore live at least
    // until the scene change has been requested.
    auto* manager = &SceneNode::Create("SceneTransitionManager", &system)
                         .AddComponent<App::SceneManagement::SceneTransitionManager>();
    SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
    Zelt::Tools::Viewer::ScriptFeed script(line);

    // Nothing waits for this task: it is started and let go, and its NextFrame waits can finish
    // only while RunFrames below turns over frames.
    OpenShop(options, manager).Forget();
    const int ran = Zelt::Tools::Viewer::RunFrames(line, "Zelt shop view", "shopview");
    if (ran < 0) return 1;
    // Clears the hook once the frames are over, so nothing calls it during the rest of the
    // shutdown.
    App::Run::Shop::ShopProc::SetLeaveHook({});
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    return 0;
}
