#pragma once
// The map scene in a small world: the sample content's built master file, saves in memory, the real
// "Map" action map with a scripted input source, the scene shell with a short wipe, and recording
// stand-ins for the scenes the map leaves to.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleContentSupport.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeBase.h"
#include "app/wipe/WipeManager.h"
#include "battlescene/SampleWorld.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/scene/MapProc.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "engine/runtime/Log.h"
#include "master/records/Deck.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Style.h"
#include "save/store/UserData.h"

namespace Zelt::App::Map::Testing {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

class QuickWipe : public Wipe::WipeBase {
public:
    Engine::Task<> InTask(Engine::CancellationToken ct) override { co_await Engine::DelayFrame(1, ct); }
    Engine::Task<> OutTask(Engine::CancellationToken ct) override { co_await Engine::DelayFrame(1, ct); }
};

// Where the map went, and with what.
// A new run as the run start writes it: the default style's deck (rows in ID order), HP, money and
// energy, saved; the map draws the first mission.
inline void WriteFixtureRun() {
    auto& user = Save::UserData::Instance();
    user.Reset();
    auto& player = *user.Player().Data();
    auto& map = *user.Map().Data();
    map.SetPlayableCharacterID(player.PlayableCharacterID());
    map.SetCostumeID(player.CostumeID());
    auto styles = Mst::MstMemoryManager::Style();
    std::shared_ptr<const Mst::Class::Style> style;
    if (!player.StyleID().empty()) style = styles->FindByID(Mst::MstString::Borrow(player.StyleID()));
    if (!style) style = styles->DefaultStyle();
    if (!style) {
        Engine::Log::Error("Run start: there is no style to start a run with");
        return;
    }
    map.SetStyleID(style->ID().Str());
    map.SetMaxHP(style->MaxHP());
    map.SetHP(style->MaxHP());
    map.SetMoney(style->Money());
    user.Battle().Data()->SetEnergy(style->Energy());
    auto rows = Mst::MstMemoryManager::Deck()->FindByDeckID(style->DeckID());
    std::vector<std::shared_ptr<const Mst::Class::Deck>> deck(rows.begin(), rows.end());
    std::stable_sort(deck.begin(), deck.end(), [](const auto& l, const auto& r) { return l->ID().Str() < r->ID().Str(); });
    for (const auto& row : deck) user.Deck().Data()->CardDataList().Add(std::make_shared<Save::Parameter::CardData>(row->CardID().Str()));
    map.ResetElapsedTime();
    ZELT_LOG_INFO("<color=yellow>Run start: style " + style->ID().Str() + ", " + std::to_string(deck.size()) + " cards</color>");
    user.Save();
}

struct Visit {
    std::string scene;
    SceneManagement::SceneArgumentPtr args;
};
inline std::vector<Visit>& Visits() {
    static std::vector<Visit> visits;
    return visits;
}

// A scene the map leaves to: it records its arguments; "Battle" wins at once and goes back to the map.
class RecordingProc : public SceneManagement::SceneBase<RecordingProc> {
public:
    explicit RecordingProc(std::string name) : m_name(std::move(name)) {}
    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override { Visits().push_back({m_name, args}); }
    Engine::Task<> OnStartScene() override {
        if (m_name == SceneName::k_Battle) Leave().Forget();
        co_return;
    }

private:
    static Engine::Task<> Leave() {
        auto* manager = SceneTransitionManager::Instance();
        co_await manager->WaitInputStartTask();
        Save::UserData::Instance().Map().Data()->SetHP(33);
        manager->ChangeSceneWithWipe(SceneName::k_Map);
    }
    std::string m_name;
};

class MapSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Engine::Test::TestApp>(Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        SampleWorld::UseMemorySaves();
        auto catalogue = Engine::Stowage::InitializeAsync();
        ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
        ASSERT_TRUE(SampleWorld::LoadMaster()) << "the build writes the sample master file";
        Save::UserData::ResetInstance();
        Save::UserData::SetSavingMarkStarter([] {});
        Save::UserData::Instance().Initialize();
        Visits().clear();

        InputManagement::AxisWithOneModifier::Initialize();
        InputManagement::Vector2WithOneModifier::Initialize();
        RegisterDefaultWipe();
        manager = &App::Testing::StartSystemObjects(*app, App::Testing::SampleActions(), "Title");
        systemRoot = manager->GetNode().Parent();
        RegisterMapScene();
        RegisterRealScenes();
        for (const auto& name : {SceneName::k_Title, SceneName::k_Battle, SceneName::k_Event, SceneName::k_Shop,
                                 SceneName::k_Rest, SceneName::k_Treasure, SceneName::k_MapFailed, SceneName::k_MapClear,
                                 SceneName::k_Home}) {
            const std::string key = SceneTransitionManager::GetStowageKey(name);
            if (Engine::Stowage::Locate(key, "Scene")) continue;
            Engine::Scenes::Register(key, name,
                                     [name](Engine::Scene&) { Engine::SceneNode::Create(name).AddComponent<RecordingProc>(name); });
        }
        script = std::make_unique<Engine::ScriptedInput>();
        Engine::InputSystem::AddSource(*script);
    }
    void TearDown() override {
        if (script) Engine::InputSystem::RemoveSource(*script);
        app.reset();
        script.reset();
        Engine::Scenes::Reset();
        Save::UserData::ResetInstance();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    // Scenes a test plays for real instead of recording them (registered before the recording ones).
    virtual void RegisterRealScenes() {}
    // The scene changes' wipe: two frames in and out unless a test watches the real one.
    virtual void RegisterDefaultWipe() {
        if (!Engine::Stowage::Locate<Engine::Asset>(SceneTransitionManager::k_defaultWipeAddress))
            Engine::Stowage::RegisterTemplate(SceneTransitionManager::k_defaultWipeAddress,
                                              [](Engine::SceneNode& root) { root.AddComponent<QuickWipe>(); });
    }

    // A new run in the first map's first mission (the run start's records, the map draws the mission).
    void NewRun() {
        WriteFixtureRun();
        auto& map = *Save::UserData::Instance().Map().Data();
        map.SetMapID("map_vale", map.PlayableCharacterID());
        map.SetMissionOrder(0);
        map.SetStartMissionID("mission_vale1");
    }
    Save::Parameter::MapParameter& MapRecord() { return *Save::UserData::Instance().Map().Data(); }

    MapProc* Proc() {
        auto procs = manager->GetComponentsInScene<MapProc>(SceneName::k_Map, false);
        return procs.empty() ? nullptr : procs.front();
    }
    // Opens the map and steps until it takes input (or the map has left).
    void EnterMap(SceneManagement::SceneArgumentPtr args = nullptr) {
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
        if (args) manager->Args().Set(SceneName::k_Map, args);
        manager->ChangeSceneWithWipe(SceneName::k_Map);
        ASSERT_TRUE(app->StepUntil([this] { return manager->CurrentSceneName() == SceneName::k_Map && Proc(); }, 200));
    }
    bool WaitInput(int frames = 900) {
        return app->StepUntil([this] { return Proc() && Proc()->IsWaitingInput(); }, frames);
    }
    bool WaitScene(const std::string& name, int frames = 400) {
        return app->StepUntil([&] { return manager->CurrentSceneName() == name && !manager->IsSceneChangingWithWipe(); }, frames);
    }
    void Tap(const std::string& path) {
        script->Press(path);
        app->StepFrames(1);
        script->Release(path);
        app->StepFrames(1);
    }
    bool Logged(const std::string& part) const {
        for (const auto& m : app->Log().Messages())
            if (m.text.find(part) != std::string::npos) return true;
        return false;
    }
    bool Visited(const std::string& scene) const {
        for (const auto& v : Visits())
            if (v.scene == scene) return true;
        return false;
    }
    // What storage holds for a slot (the memory store after the batched writes).
    std::string Stored(const std::string& key) {
        Save::UserData::Instance().FlushNow();
        return Engine::PreferenceStore::Instance().GetString(key, "");
    }

    std::unique_ptr<Engine::Test::TestApp> app;
    SceneTransitionManager* manager = nullptr;
    Engine::SceneNode* systemRoot = nullptr;  // lives through the scene changes
    std::unique_ptr<Engine::ScriptedInput> script;
};

}  // namespace Zelt::App::Map::Testing
