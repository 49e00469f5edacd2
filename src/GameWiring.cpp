#include "GameWiring.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/boot/BootServices.h"
#include "app/boot/Context.h"
#include "app/boot/PlatformHooks.h"
#include "app/boot/TextLookups.h"
#include "app/game/GameScenes.h"
#include "app/scenes/StagePoseTrack.h"
#include "battle/scene/BattleProc.h"
#include "battle_view/BattleViews.h"
#include "books/screens/BookScenes.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/timeline/AnimatorStateHooks.h"
#include "core/timeline/TimelineMarkers.h"
#include "debug/battle/BattleDebugPanel.h"
#include "debug/console/DebugConsole.h"
#include "event/scene/EventProc.h"
#include "event/tutorial/TutorialManager.h"
#include "home/closet/ClosetScreen.h"
#include "home/hub/HomeScene.h"
#include "home/style/StyleScene.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"
#include "progress/commission/screen/CommissionNotice.h"
#include "progress/commission/screen/CommissionScreen.h"
#include "run/clear/MapClearScene.h"
#include "run/divination/DivinationProc.h"
#include "run/ending/EndingProc.h"
#include "run/failed/MapFailedScene.h"
#include "run/map/scene/MapProc.h"
#include "run/menu/DungeonMenuService.h"
#include "run/nodes/rest/RestProc.h"
#include "run/nodes/shop/ShopProc.h"
#include "run/nodes/treasure/TreasureProc.h"
#include "run/reward/panel/BattleRewardPanel.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "sound_settings/activity/ActivityManager.h"
#include "sound_settings/settings/SettingsInstall.h"
#include "sound_settings/sound/GamepadRumble.h"
#include "sound_settings/sound/SoundMarkers.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "engine/input/ActionSet.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App {

using namespace Zelt::Engine;

namespace {

// The boot's and title's sound hooks go to the sound entry points; the sound set-up and the voice
// manager live under the boot's root, so as long as the program.
void InstallSound(bool headless) {
    using namespace Zelt::App::Sound;
    auto& services = Zelt::App::BootServices::Current();
    services.soundInitialize = [](SceneNode& owner) -> Task<> {
        co_await SoundPlayer::InitializeTask(owner);
        SceneNode::Create("VoiceManager", &owner).AddComponent<VoiceManager>();
    };
    services.addVoiceGroups = [](SceneNode& owner, std::vector<std::string> ids) -> Task<> {
        if (auto* manager = VoiceManager::Instance()) co_await manager->AddDynamicSoundGroupCreatorsTask(owner, std::move(ids));
    };
    services.gamepadRumbleInitialize = [] { GamepadRumble::Instance().Initialize(); };
    services.playSystemVoice = [](const std::string& voiceID) { SystemVoice::Play(voiceID); };
    services.playSystemSE = [](const std::string& cue) { SystemSE::Play(cue); };
    services.bgmFadeStop = [](float seconds, CancellationToken ct) { return SystemBGM::FadeStopTask(seconds, ct); };
    services.playVoiceForMaster = [](std::string group, std::string tag, CancellationToken ct) {
        return SystemVoice::PlayForMasterTask(std::move(group), std::move(tag), {}, false, ct);
    };
    using Zelt::App::PS5::Activity::ActivityManager;
    using Zelt::App::PS5::Activity::ActivityObjectData;
    services.enableActivity = [](const std::string& key) {
        const ActivityObjectData* chapter = key == ActivityObjectData::ChapterPrologue.ObjectID()
                                                ? &ActivityObjectData::ChapterPrologue
                                                : ActivityObjectData::TryFindMapIDToActivityObjectData(key);
        if (chapter) ActivityManager::Instance().EnableActivityTask(*chapter).Forget();
    };
    services.disableMapActivity = [](const std::string& mapID) -> Task<> {
        if (const auto* chapter = ActivityObjectData::TryFindMapIDToActivityObjectData(mapID))
            co_await ActivityManager::Instance().DisableActivityTask(*chapter);
    };
    RegisterSoundMarkers();
    RegisterGamepadRumbleTrack();
    Zelt::App::SceneManagement::RegisterStagePoseTrack();
    // Without a device nothing is heard: the log says what would have been.
    if (headless) SoundRecorder::Start(true);
}

}  // namespace

void InstallGame(const GameWiringOptions& wiring) {
    auto& master = Zelt::App::Mst::MstMemoryManager::Instance();
    master.SetDataSource(std::make_shared<Zelt::App::Mst::StowageMasterDataSource>());
    Zelt::App::GameSceneOptions options;
    try {
        options.actions = ActionSet::LoadFileUnder(wiring.assetsRoot, "Input/actions.json");
    } catch (const std::exception& e) {
        // The boot stops at its first step with this reason, on the failure screen or (headless) at once.
        Zelt::App::BootServices::Current().earlyFailureStep = "input actions";
        Zelt::App::BootServices::Current().earlyFailure = e.what();
    }
    Zelt::App::Battle::RegisterBattleScene();
    // Progression: each battle reports to the commission board and the achievement hub, which the
    // boot builds over the loaded save before the title.
    Zelt::App::Battle::BattleProc::SetServicesProvider([] { return Zelt::App::Progress::BattleHubs(); });
    // Each battle is one of the game's run: set up from it and leaving where it says.
    Zelt::App::Battle::BattleProc::SetRunProvider([]() -> Zelt::App::Battle::IRunBattles* { return &Zelt::App::Run::RunSession::Game(); });
    Zelt::App::BootServices::Current().achievementInitialize = [] { return Zelt::App::Progress::StartupTask(); };
    Zelt::App::Commission::RegisterCommissionScene();
    Zelt::App::Commission::InstallCommissionNotice();
    // The map and the run's stand-ins (run start in place of home, event).
    Zelt::App::Map::RegisterMapScene();
    // The run's ends: the map clear and the map failed scenes.
    Zelt::App::MapClear::RegisterMapClearScene();
    Zelt::App::MapFailed::RegisterMapFailedScene();
    // The run's first and last scenes, before the stand-ins take the names still free.
    Zelt::App::Divination::RegisterDivinationScene();
    Zelt::App::Ending::RegisterEndingScene();
    Zelt::App::Event::RegisterEventScene();
    Zelt::App::Home::RegisterHomeScene();
    Zelt::App::Costume::RegisterClosetScene();
    Zelt::App::Home::Exchange::RegisterStyleScene();
    Zelt::App::Book::RegisterBookScenes();
    Zelt::App::Battle::View::InstallBattleViews();
    Zelt::App::Run::Shop::RegisterShopScene();
    // The in-run menu: the in-run scenes load it, the battle pauses it and opens its windows.
    Zelt::App::DungeonMenu::InstallDungeonMenu();
    // Tutorials wait for a player: a headless run shows none, so it plays as runsim and the sessions do.
    if (wiring.headless)
        Zelt::App::Tutorial::TutorialManager::Uninstall();
    else
        Zelt::App::Tutorial::TutorialManager::Install();
    Zelt::App::Reward::InstallBattleRewardPanel();
    Zelt::App::Rest::RegisterRestScene();
    Zelt::App::Treasure::RegisterTreasureScene();
    Zelt::App::RegisterGameScenes(options);
    Zelt::App::InstallTextLookups();
    Zelt::App::Timeline::RegisterMarkers();
    Zelt::App::RegisterAnimatorStateHooks();
    // The bundle key material is a setting: the environment may give it, else the product name.
    if (const char* material = std::getenv("ZELT_BUNDLE_KEY_MATERIAL"))
        Zelt::App::BootServices::Current().bundleKeyMaterial = material;
    // Without a player to read the failure screen, a failed start-up ends the run at once.
    Zelt::App::BootServices::Current().quitOnStartupFailure = wiring.headless;
    Zelt::App::InstallSettingEnvironment();
    // The settings menu, the music window and the screen options behind the boot's hooks.
    Zelt::App::Settings::InstallSettings();
    InstallSound(wiring.headless);
}

}  // namespace Zelt::App
