#pragma once
// The map scene: the hub of a run between its nodes. On entry it settles the current mission (the first
// one, or the next area after the last level), builds the mission's map, places the boss and player
// markers, plays the area-start demo on a fresh mission, retires the run when the deck is empty, and
// lets the player pick the next node, which then opens its scene. Opened from the in-run menu it is a
// read-only view of the map that returns on Cancel.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "core/input/InputActionGroup.h"
#include "engine/runtime/Random.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "master/records/Mission.h"
#include "run/map/MapVisit.h"
#include "run/map/scene/MapNodes.h"
#include "run/map/scene/MapViews.h"
#include "run/reward/RunContext.h"

namespace Zelt::App::Map {

class MapProc : public SceneManagement::InGameSceneBase<MapProc> {
public:
    enum class PlayMode { Default = 0, Normal = 1, Menu = 2 };
    static constexpr const char* k_actionMapName = "Map";
    // The tutorials of a fresh mission's start.
    static constexpr const char* k_tutorialKey = "Map";

    // What the scene template sets.
    struct SceneFields {
        Engine::SceneNode* mapViewPort = nullptr;
        Engine::SceneNode* mapContent = nullptr;
        MapScroller* mapScroller = nullptr;
        Engine::Ui::Text* areaNameText = nullptr;
        Engine::Ui::CanvasGroup* areaNameGroup = nullptr;
        std::string telopObject;  // template key
        Engine::SceneNode* telopRoot = nullptr;
        float areaStartScrollDelay = 0.5f;
        float areaStartScrollDuration = 1.5f;
        float areaStartScrollEndDelaySec = 0.5f;
        std::vector<Engine::SceneNode*> guideNormal;
        std::vector<Engine::SceneNode*> guideMenu;
        std::string mapChPlayer;  // template keys
        std::string mapChBoss;
    };
    void SetSceneFields(SceneFields fields);

    ~MapProc() override;
    std::string GetSceneName() const override;
    Engine::Task<> OnStartInGameScene() override;
    void OnDestroyScene() override;

    PlayMode Mode() const { return m_playMode; }
    const std::vector<MapNode*>& AllNodes() const { return m_allNodes; }
    const std::vector<MapNode*>& NextSelectableNodes() const { return m_nextSelectableNodes; }
    int SelectedIndex() const { return m_selectedIndex; }
    const SceneFields& Fields() const { return m_fields; }
    int OriginNodeIndex() const { return m_originNodeIndex; }
    int FromNodeIndex() const { return m_fromNodeIndex; }
    MapInitializer* Initializer() const { return m_mapInitializer.Get(); }
    Chara::MapChara* Player() const { return m_player.Get(); }
    Chara::MapChara* Boss() const { return m_boss.Get(); }
    MapTitleTelop* Telop() const { return m_telop.Get(); }
    const std::shared_ptr<const Mst::Class::Mission>& CurrentMstMission() const { return m_currentMstMission; }
    // Input is taken (the player may pick a node).
    bool IsWaitingInput() const { return m_waitingInput; }
    bool IsDemoRunning() const { return m_demoRunning; }
    // The area name's alpha (the demo fades it in at its end).
    float AreaNameAlpha() const;

    void OnInputSelected(float axis);
    void ChangeSelectIndex(int nextIndex, bool force);
    // Takes the node: input ends, the node decides and its scene opens.
    void DecideNode(int selectableIndex);
    // Skips a running area-start demo (what Submit, a left click or a tap do).
    void SkipDemo();

private:
    Engine::Task<> CreateMapTask(int currentNodeIndex);
    Engine::Task<> CreateBossTask();
    Engine::Task<> CreatePlayerTask(int currentNodeIndex);
    Engine::Task<> NormalPlayTask();
    Engine::Task<> MenuPlayTask(int currentNodeIndex);
    Engine::Task<> AreaStartTask();
    Engine::Task<> PlayAreaStartDemoTask(Engine::CancellationToken ct);
    void AreaStartDemoTerminate();
    Engine::Task<> WaitNoWipeTask();
    void StartInput();
    void StartInputForModeAdded();
    // The nodes take the pointer only while the map waits for a choice: a press made before (in the
    // scene that led here, held through the wipe) never enters a node on its release.
    void SetNodesTakePointer(bool take);
    void LightSuccessors(MapNode& node);
    // Logs the failure and leaves for the title, so a broken map never strands the player.
    void FailToTitle(const std::string& why);
    Run::RunContext& Run();

    SceneFields m_fields;
    std::shared_ptr<const Mst::Class::Mission> m_currentMstMission;
    Engine::Handle<MapInitializer> m_mapInitializer;
    std::vector<MapNode*> m_allNodes;
    std::vector<MapNode*> m_nextSelectableNodes;
    int m_selectedIndex = 0;
    int m_originNodeIndex = 0;
    int m_fromNodeIndex = 0;
    std::optional<InputManagement::InputActionGroup> m_inputActionGroup;
    std::shared_ptr<Engine::CompositeDisposable> m_inputDisposable;
    Engine::CompositeDisposable m_sceneDisposable;
    Engine::Handle<MapTitleTelop> m_telop;
    Engine::Handle<Engine::SceneNode> m_telopCtrl;
    std::shared_ptr<SceneManagement::MapArgs> m_args;
    PlayMode m_playMode = PlayMode::Default;
    Engine::Handle<Chara::MapChara> m_player;
    Engine::Handle<Chara::MapChara> m_boss;
    std::shared_ptr<Engine::CancellationTokenSource> m_demoSource;
    bool m_waitingInput = false;
    bool m_demoRunning = false;
    bool m_decided = false;
    bool m_destroyed = false;

    // In normal play the game's run session's visit; the menu's look at the map keeps one of its own.
    Run::MapVisit* m_visit = nullptr;
    std::unique_ptr<Run::MapVisit> m_lookVisit;
};

// Registers the scene "Map", its node, marker and title templates, and the map templates of the
// missions (generated from their levels when first needed).
void RegisterMapScene();
// The map template of a mission: one anchor per level, laid out by level from left to right, and one
// line per connection. Registered under the mission's Prefab key unless a template is there already.
void EnsureMapTemplate(const Mst::Class::Mission& mission);

}  // namespace Zelt::App::Map
