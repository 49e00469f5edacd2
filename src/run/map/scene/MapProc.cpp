/*
 * Runs the map scene, either as a step of the run or as a view opened from the menu.
 * OnStartInGameScene picks the mode, takes the input group, gets a MapVisit, builds the map and
 * then leaves NormalPlayTask or MenuPlayTask running on its own. Input opens only at the end of
 * those tasks. In a run, DecideNode closes it again, submits the choice to the run session and
 * changes to the scene the session names. m_nextSelectableNodes keeps the visit's order, so one
 * index serves as selection and as submitted move.
 */
#include "run/map/scene/MapProc.h"

#include <algorithm>
#include <exception>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/text/TextTable.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "master/records/Character.h"
#include "master/records/MapBoss.h"
#include "master/records/MapDataUtility.h"
#include "master/records/MissionLevel.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"
#include "run/map/MapEntry.h"
#include "run/menu/DungeonMenu.h"
#include "run/session/RunSession.h"
#include "save/records/SaveMaster.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Map {

using Engine::Log;
using Engine::Task;
using Mst::MstMemoryManager;
using Mst::MstString;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;
namespace Ext = InputManagement::InputActionExtensions;

MapProc::~MapProc() {
    // A visit made for the menu view belongs to this scene and goes with m_lookVisit; otherwise
    // the visit came from the session, which is told to close it.
    if (!m_lookVisit) Run::RunSession::Game().CloseNode(m_visit);
    if (m_demoSource) m_demoSource->Cancel();
    if (m_inputDisposable) m_inputDisposable->Dispose();
    m_sceneDisposable.Dispose();
}

void MapProc::SetSceneFields(SceneFields fields) { m_fields = std::move(fields); }

std::string MapProc::GetSceneName() const { return SceneName::k_Map; }

void MapProc::OnDestroyScene() {
    // Set before the cancel, so a demo woken by it sees that the scene is going and leaves the
    // scene objects alone.
    m_destroyed = true;
    if (m_demoSource) m_demoSource->Cancel();
    if (m_inputDisposable) m_inputDisposable->Dispose();
    m_sceneDisposable.Dispose();
}

// Usable only once OnStartInGameScene has set m_visit.
Run::RunContext& MapProc::Run() { return m_visit->Run(); }

float MapProc::AreaNameAlpha() const { return m_fields.areaNameGroup ? m_fields.areaNameGroup->Alpha() : 1.0f; }

// Only logs and requests the scene change; it does not stop the caller, which has to return by
// itself.
void MapProc::FailToTitle(const std::string& why) {
    Log::Error("MapProc > " + why);
    if (auto* manager = SceneTransitionManager::TryInstance())
        manager->ChangeSceneWithWipe(SceneName::k_Title, SceneTransitionManager::k_defaultWipeAddress);
}

Task<> MapProc::OnStartInGameScene() {
    auto* manager = SceneTransitionManager::TryInstance();
    // Null when there are no arguments or they are of another type, and the scene then runs in
    // normal mode. The shared pointer keeps them alive after the manager's entry is removed.
    m_args = std::dynamic_pointer_cast<SceneManagement::MapArgs>(GetArgs());
    if (manager) manager->Args().Remove(SceneName::k_Map);

    if (m_args && m_args->CallFromMenu) {
        m_playMode = PlayMode::Menu;
        if (auto* canvas = GetNode().GetComponentInChildren<Engine::Ui::Canvas>(Engine::IncludeInactive::Yes))
            canvas->SetSortingOrder(SceneManagement::k_calledFromMenuSortingOrder);
        // Added over another scene that has its own event system.
        for (auto* root : GetNode().GetScene().Roots())
            if (root->Name() == "EventSystem") root->SetActive(false);
        for (auto* guide : m_fields.guideNormal)
            if (guide) guide->SetActive(false);
    } else {
        m_playMode = PlayMode::Normal;
        for (auto* guide : m_fields.guideMenu)
            if (guide) guide->SetActive(false);
    }

    // The nodes appear while the scene is still loading, so the pointer stays shut off until one
    // of the input starts opens it.
    SetNodesTakePointer(false);
    auto* input = InputManagement::InputSystemManager::TryInstance();
    // The group has to be present from here on: the demo and both input starts dereference it
    // without another check.
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, m_inputActionGroup) || !m_inputActionGroup) {
        Log::Warning("Mapのアクションマップが定義されていません");
        FailToTitle("the map cannot take input; back to the title");
        co_return;
    }

    auto& user = Save::UserData::Instance();
    if (m_playMode == PlayMode::Normal) {
        // This visit is the session's and is only borrowed here, while the menu view below makes
        // and owns a separate one, leaving the session's alone.
        m_visit = &Run::RunSession::Game().EnterMap();
    } else {
        m_lookVisit = std::make_unique<Run::MapVisit>(*user.Map().Data(), *user.Deck().Data(), user.Lock().Data().get(),
                                                      user.Story().Data().get(), false);
        m_visit = m_lookVisit.get();
    }
    m_currentMstMission = m_visit->Entry().mission;
    const int i = m_visit->Entry().nodeIndex;
    // Only a missing mission ends the start here, since nothing can be loaded without one. Other
    // faults of the visit are raised in CreateMapTask and reach the title through the catch below.
    if (m_visit->Fault() == Run::MapVisit::Problem::NoMission) {
        FailToTitle(m_visit->Why());
        co_return;
    }

    m_fromNodeIndex = i;
    try {
        co_await CreateMapTask(i);
    } catch (const Engine::OperationCanceledError&) {
        // A cancel is no build failure, so it is passed on and does not send the player to the
        // title.
        throw;
    } catch (const std::exception& e) {
        FailToTitle(std::string("the map cannot be built: ") + e.what());
        co_return;
    }

    if (m_fields.areaNameText) m_fields.areaNameText->SetText(TextTable::GetUIText(m_currentMstMission->AreaNameID().Str()));
    if (m_fields.mapScroller) {
        std::vector<Engine::SceneNode*> objects;
        // One entry per node in the same order, so an object's position equals the node index that
        // is later given to the scroller.
        for (auto* node : m_allNodes) objects.push_back(node ? &node->GetNode() : nullptr);
        m_fields.mapScroller->Setup(m_mapInitializer ? &m_mapInitializer->GetNode() : nullptr, objects);
    }

    // Nobody awaits the play tasks, so their errors have to be logged here; a cancel is a normal
    // end and stays silent. The lambda must not capture anything: the coroutine takes the task by
    // value and goes on after this method, and the lambda with it, has ended.
    auto logFailure = [](Task<> task) -> Task<> {
        try {
            co_await std::move(task);
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    };
    if (m_playMode == PlayMode::Normal) {
        // Both figures are awaited before the play task starts, because that task reads m_boss and
        // m_player to decide what to animate.
        co_await CreateBossTask();
        co_await CreatePlayerTask(i);
        logFailure(NormalPlayTask()).Forget();
    } else {
        co_await CreatePlayerTask(i);
        logFailure(MenuPlayTask(i)).Forget();
    }
}

Task<> MapProc::CreateMapTask(int currentNodeIndex) {
    EnsureMapTemplate(*m_currentMstMission);
    auto instance = co_await Engine::Stowage::InstantiateAsync(m_currentMstMission->Prefab().Str(), m_fields.mapContent);
    auto* object = instance.Get();
    m_mapInitializer = object ? object->GetComponent<MapInitializer>() : nullptr;
    if (!m_mapInitializer) throw Engine::InvalidOperationError("the map template " + m_currentMstMission->Prefab().Str() + " has no MapInitializer");
    // The scroll content is as wide as the map.
    if (auto* content = m_fields.mapContent ? m_fields.mapContent->GetRectTransform() : nullptr)
        if (auto* rect = object->GetRectTransform()) content->SetSizeDelta({rect->SizeDelta().x, content->SizeDelta().y});

    // Raised before any node is created, so the nodes are only built on a visit without a fault.
    if (m_visit->Fault() != Run::MapVisit::Problem::None) throw Engine::InvalidOperationError(m_visit->Why());
    m_allNodes = co_await m_mapInitializer->CreateNodesTask(Run(), m_currentMstMission);
    // The one range check for this index: CreatePlayerTask and MenuPlayTask use it on m_allNodes
    // unchecked. With 8 nodes, 0 to 7 pass.
    if (currentNodeIndex < 0 || currentNodeIndex >= static_cast<int>(m_allNodes.size()))
        throw Engine::InvalidOperationError("the current node index " + std::to_string(currentNodeIndex) + " is outside the map");
    MapNode& current = *m_allNodes[static_cast<std::size_t>(currentNodeIndex)];
    // Setup leaves an uncleared node Dark, so the node the player stands on is brightened here
    // whatever its cleared mark says.
    current.SetColorMode(MapNode::ColorModeDef::Normal);

    // The visit's next levels, in its order: a selectable index is the visit's choice.
    m_nextSelectableNodes.clear();
    // The outer loop runs over the visit's levels and not the map's: if the visit lists level 5
    // before level 3, index 0 is the node of level 5, and submitting 0 chooses it.
    for (const auto& level : m_visit->Next())
        for (auto* node : m_allNodes)
            if (node->MstMissionLevel()->ID() == level->ID()) m_nextSelectableNodes.push_back(node);

    if (m_playMode == PlayMode::Normal) {
        for (auto* node : m_nextSelectableNodes) {
            node->SetColorMode(MapNode::ColorModeDef::Normal);
            LightSuccessors(*node);
        }
        // Forced, so that the first choice is marked and its line lit even if the stored index is
        // already 0, and without the select sound.
        ChangeSelectIndex(0, true);
        // The drawn map, the cleared mark, a mission change and the node index reach storage here.
        Save::UserData::Instance().Save();
    } else {
        // The menu view shows the next nodes at half brightness, like those behind them; nothing
        // is selected and nothing is saved.
        for (auto* node : m_nextSelectableNodes) {
            node->SetColorMode(MapNode::ColorModeDef::Half);
            LightSuccessors(*node);
        }
    }
}

// Walks all levels reachable from the node and gives them the Half colour, which doubles as the
// visited mark. If levels 2 and 3 both lead to 5, the walk from 2 colours 5 and goes on behind it,
// and the walk from 3 stops there. Without the mark, shared branches would be walked again and a
// loop would never end.
void MapProc::LightSuccessors(MapNode& node) {
    const auto nextIDs = Save::Parameter::SplitIDs(node.MstMissionLevel()->NextMissionLevelID().View());
    for (auto* next : m_allNodes) {
        if (next->ColorMode() == MapNode::ColorModeDef::Half) continue;
        if (std::find(nextIDs.begin(), nextIDs.end(), next->MstMissionLevel()->ID().Str()) == nextIDs.end()) continue;
        next->SetColorMode(MapNode::ColorModeDef::Half);
        LightSuccessors(*next);
    }
}

Task<> MapProc::CreateBossTask() {
    if (m_allNodes.empty() || m_fields.mapChBoss.empty()) co_return;
    // The last node, the one with the highest level index, is taken as the boss's place. Without a
    // boss record for it, or without a template, m_boss stays null and the start demo waits a
    // fixed delay instead.
    MapNode* last = m_allNodes.back();
    auto row = MstMemoryManager::MapBoss()->FindByID(last->MstMissionNode()->ID());
    if (!row) co_return;
    auto instance = co_await Engine::Stowage::InstantiateAsync(m_fields.mapChBoss, m_fields.mapViewPort);
    m_boss = instance ? instance->GetComponent<Chara::MapChara>() : nullptr;
    if (!m_boss) co_return;
    m_boss->SetSprite(row->Image().Str());
    m_boss->SetTarget(&last->GetNode());
}

Task<> MapProc::CreatePlayerTask(int currentNodeIndex) {
    // Index 0 is the start level, whose anchor is hidden, so there is no visible node to put the
    // player on.
    if (currentNodeIndex == 0 || m_fields.mapChPlayer.empty()) co_return;
    auto& map = *Save::UserData::Instance().Map().Data();
    auto character = MstMemoryManager::Character()->FindByID(MstString::Borrow(map.PlayableCharacterID()));
    auto instance = co_await Engine::Stowage::InstantiateAsync(m_fields.mapChPlayer, m_fields.mapViewPort);
    m_player = instance ? instance->GetComponent<Chara::MapChara>() : nullptr;
    if (!m_player) co_return;
    // Without a character record the figure still appears and keeps whatever picture its template
    // has.
    if (character) m_player->SetSprite(character->MapCH().Str());
    m_player->SetTarget(&m_allNodes[static_cast<std::size_t>(currentNodeIndex)]->GetNode());
}

Task<> MapProc::WaitNoWipeTask() {
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) co_return;
    // A handle, because the manager may go away during the wait; the condition then turns false
    // and the wait ends. The destroy token ends it when this scene goes first.
    Engine::Handle<SceneTransitionManager> handle(manager);
    auto wait = Engine::WaitWhile([handle] { return handle && handle->IsSceneChangingWithWipe(); }, Engine::FramePhase::Update,
                                  DestroyToken());
    co_await std::move(wait);
}

Task<> MapProc::NormalPlayTask() {
    // The view rests on the selected choice, or on the current node when there is none: coming
    // from index 3 with level 5 selected, t is 5. It is kept as m_originNodeIndex, and the later
    // scrolls return there even after the selection has moved.
    int t = m_fromNodeIndex;
    if (m_selectedIndex >= 0 && m_selectedIndex < static_cast<int>(m_nextSelectableNodes.size()))
        t = m_nextSelectableNodes[static_cast<std::size_t>(m_selectedIndex)]->MstMissionLevel()->Index();
    if (m_fields.mapScroller) m_fields.mapScroller->ScrollNodeTargetNormalizedPosition(t);
    m_originNodeIndex = t;
    Sound::SystemBGM::DungeonBgmPlay(m_currentMstMission);

    if (m_visit->Retires()) {
        // The running wipe has to finish before the next change with a wipe is requested. This
        // branch returns without opening input, so no node can be chosen in a run that retires.
        co_await WaitNoWipeTask();
        Log::Warning("MapProc > the deck is empty: the run retires");
        const Run::NodeScene next = m_visit->Retire();
        if (auto* manager = SceneTransitionManager::TryInstance())
            manager->ChangeSceneWithWipe(next.sceneName, SceneTransitionManager::k_defaultWipeAddress);
        co_return;
    }

    // Setting off from the start level plays the area's opening and then the tutorial, and input
    // opens only after both. From any other node the figures animate while input is already open.
    if (m_fromNodeIndex == 0) {
        co_await AreaStartTask();
        // A demo cut short by the scene's end leaves nothing to take input.
        if (m_destroyed) co_return;
        try {
            auto tutorial = SceneManagement::SceneShellServices::RunTutorialTask(k_tutorialKey, DestroyToken());
            co_await tutorial;
        } catch (const Engine::OperationCanceledError&) {
            // The tutorial is cancelled through the destroy token, so input must not be opened any
            // more.
            co_return;
        }
        if (m_destroyed) co_return;
        StartInput();
    } else {
        co_await WaitNoWipeTask();
        if (m_boss) m_boss->InOutTask().Forget();
        if (m_player) m_player->InOutTask().Forget();
        StartInput();
    }
}

Task<> MapProc::MenuPlayTask(int currentNodeIndex) {
    if (m_fields.mapScroller) m_fields.mapScroller->ScrollNodeTargetNormalizedPosition(currentNodeIndex);
    m_originNodeIndex = currentNodeIndex;
    // No choice is selected in this mode, so the current node's start animation is what marks the
    // player's position.
    m_allNodes[static_cast<std::size_t>(currentNodeIndex)]->PlayStartAnime();
    co_await WaitNoWipeTask();
    if (m_player) m_player->InOutTask().Forget();
    StartInputForModeAdded();
}

Task<> MapProc::AreaStartTask() {
    // Hidden while the title telop shows the same name; AreaStartDemoTerminate fades it in again.
    if (m_fields.areaNameGroup) m_fields.areaNameGroup->SetAlpha(0.0f);
    if (!m_fields.telopObject.empty() && m_fields.telopRoot) {
        auto instance = co_await Engine::Stowage::InstantiateAsync(m_fields.telopObject, m_fields.telopRoot);
        m_telopCtrl = instance;
        m_telop = instance ? instance->GetComponent<MapTitleTelop>() : nullptr;
        if (m_telop) m_telop->SetTitle(TextTable::GetUIText(m_currentMstMission->AreaNameID().Str()));
    }
    if (m_fields.mapScroller && !m_allNodes.empty()) {
        // The opening starts at the far end of the map, index 7 of 8 nodes, so that the demo can
        // scroll back from there to m_originNodeIndex.
        m_fields.mapScroller->ScrollNodeTargetNormalizedPosition(static_cast<int>(m_allNodes.size()) - 1);
        if (auto* boss = dynamic_cast<BossNode*>(m_allNodes.back())) boss->PlayStartAnime();
    }
    co_await WaitNoWipeTask();

    m_demoSource = std::make_shared<Engine::CancellationTokenSource>();
    Engine::CompositeDisposable skip;
    // The skip handlers hold the source itself, so they need neither this object nor its member.
    auto source = m_demoSource;
    for (auto* action : {m_inputActionGroup->Submit(), m_inputActionGroup->MouseLeftButton(), m_inputActionGroup->Tap()})
        if (action) skip.Add(Ext::OnStarted(*action, [source] { source->Cancel(); }));
    m_demoRunning = true;
    bool cancelled = false;
    try {
        co_await PlayAreaStartDemoTask(m_demoSource->Token());
    } catch (const Engine::OperationCanceledError&) {
        cancelled = true;
    }
    // Dropped whether the demo ran out or was skipped, so the skip handlers are gone before
    // StartInput gives the same Submit action its deciding role.
    skip.Dispose();
    if (cancelled) {
        // The scene itself going also cancels: then nothing is left to tidy.
        if (m_destroyed) co_return;
        // A skipped demo is tidied here. One that ran through is tidied by the detached task at
        // the end of PlayAreaStartDemoTask, after the telop has left, so the two paths do not both
        // do it.
        AreaStartDemoTerminate();
    }
}

void MapProc::SkipDemo() {
    // The same cancel as a press during the demo; before a demo has been set up there is no source
    // and nothing happens.
    if (m_demoSource) m_demoSource->Cancel();
}

Task<> MapProc::PlayAreaStartDemoTask(Engine::CancellationToken ct) {
    // Not awaited: the telop comes in while the boss animates or the delay runs.
    if (auto* telop = m_telop.Get()) telop->InTask(ct).Forget();
    if (auto* boss = m_boss.Get()) {
        // The boss task is polled and not awaited, so that the token can end the wait early. It is
        // shared because the condition keeps its own reference to it.
        auto inOut = std::make_shared<Task<>>(boss->InOutTask());
        auto wait = Engine::WaitUntil([inOut] { return inOut->IsDone(); }, Engine::FramePhase::Update, ct);
        co_await std::move(wait);
    } else {
        co_await Engine::Delay(m_fields.areaStartScrollDelay, ct);
    }
    if (m_fields.mapScroller) {
        auto tween = m_fields.mapScroller->ScrollTo(m_originNodeIndex, m_fields.areaStartScrollDuration);
        try {
            co_await tween.ToTask(ct);
        } catch (const Engine::OperationCanceledError&) {
            // The tween would otherwise go on moving the map after the skip has jumped it to its
            // resting place.
            tween.Kill(false);
            throw;
        }
    }
    co_await Engine::Delay(m_fields.areaStartScrollEndDelaySec, ct);
    // Runs on after this method has returned, so input need not wait for the telop to leave. It
    // captures nothing and takes handles as parameters, since the scene or the telop may be gone
    // by the time it resumes. An error in the telop's exit is logged, and the tidying still
    // follows.
    auto out = [](Engine::Handle<MapProc> self, Engine::Handle<MapTitleTelop> telop) -> Task<> {
        try {
            if (telop) co_await telop->OutTask({});
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
        if (self) self->AreaStartDemoTerminate();
    };
    out(Engine::Handle<MapProc>(this), m_telop).Forget();
}

void MapProc::AreaStartDemoTerminate() {
    m_demoRunning = false;
    if (auto* telop = m_telopCtrl.Get()) {
        // Destroyed directly only when Stowage does not take the instance back.
        if (!Engine::Stowage::ReleaseInstance(*telop)) Engine::Destroy(telop);
    }
    m_telopCtrl = nullptr;
    m_telop = nullptr;
    // A skipped demo can stop anywhere along the scroll, so the position is set outright; after a
    // full demo the map is already there.
    if (m_fields.mapScroller) m_fields.mapScroller->ScrollNodeTargetNormalizedPosition(m_originNodeIndex);
    if (auto* group = m_fields.areaNameGroup) {
        Engine::Tween::Float(*group, [group] { return group->Alpha(); }, [group](float v) { group->SetAlpha(v); }, 1.0f, 1.0f);
    }
}

void MapProc::StartInput() {
    // Also called again after a refused choice, so earlier subscriptions are dropped first;
    // otherwise one press would act twice.
    if (m_inputDisposable) m_inputDisposable->Dispose();
    m_inputDisposable = std::make_shared<Engine::CompositeDisposable>();
    // The counterpart of the InputStop in DecideNode: each return to input here has to release the
    // menu again.
    DungeonMenu::DungeonMenu::InputStart();
    auto& group = *m_inputActionGroup;
    // The scroll area also takes the wheel and drags itself.
    if (auto* scroll = m_fields.mapScroller ? m_fields.mapScroller->ScrollArea() : nullptr; scroll && group.ScrollHorizontal())
        m_inputDisposable->Add(UI::ScrollAreaExtensions::HorizontalScroll(
            *scroll, Ext::OnReadValueAsObservable<float>(*group.ScrollHorizontal(), [](const float& v) { return v != 0.0f; })));
    if (group.SelectVertical())
        m_inputDisposable->Add(Ext::OnRepeatReadValueAsObservable<float>(*group.SelectVertical(), [](const float& v) { return v != 0.0f; })
                                   .Subscribe([this](float axis) { OnInputSelected(axis); }));
    // Each handler carries its own index by value, so hovering selects and clicking decides
    // exactly that node, even if another one is selected. The connections are wrapped as
    // disposables so that they end together with the other input.
    for (std::size_t k = 0; k < m_nextSelectableNodes.size(); ++k) {
        auto* node = m_nextSelectableNodes[k];
        const int index = static_cast<int>(k);
        auto enter = std::make_shared<Engine::Connection>(node->OnPointerEnterSignal().Connect([this, index] { ChangeSelectIndex(index, false); }));
        m_inputDisposable->Add(Engine::Disposable::Create([enter] { enter->Dispose(); }));
        if (auto* button = node->CachedButton()) {
            auto click = std::make_shared<Engine::Connection>(button->OnClick().Connect([this, index] { DecideNode(index); }));
            m_inputDisposable->Add(Engine::Disposable::Create([click] { click->Dispose(); }));
        }
    }
    // The selected index is read at the moment of the press, not when the handler is added.
    if (group.Submit()) m_inputDisposable->Add(Ext::OnStarted(*group.Submit(), [this] { DecideNode(m_selectedIndex); }));
    SetNodesTakePointer(true);
    m_waitingInput = true;
}

void MapProc::SetNodesTakePointer(bool take) {
    Engine::SceneNode* content = m_fields.mapContent;
    if (!content) return;
    // The gate sits on the map content, so one switch covers every node below it; it is added on
    // the first call if the content has none.
    auto* gate = content->GetComponent<Engine::Ui::CanvasGroup>();
    if (!gate) gate = &content->AddComponent<Engine::Ui::CanvasGroup>();
    gate->SetBlocksRaycasts(take);
}

void MapProc::OnInputSelected(float axis) {
    // A negative axis steps forward and a positive one back: from index 1, -1 gives 2 and +1 gives
    // 0. ChangeSelectIndex clamps the result, so the ends hold and do not wrap around.
    int next = m_selectedIndex;
    if (axis < 0.0f) ++next;
    else if (axis > 0.0f) --next;
    ChangeSelectIndex(next, false);
    // Runs even when the selection did not change, bringing the map back after the player has
    // scrolled it away.
    if (m_fields.mapScroller) m_fields.mapScroller->ScrollTo(m_originNodeIndex, 0.25f);
}

void MapProc::ChangeSelectIndex(int nextIndex, bool force) {
    if (m_nextSelectableNodes.empty()) return;
    nextIndex = std::clamp(nextIndex, 0, static_cast<int>(m_nextSelectableNodes.size()) - 1);
    if (nextIndex == m_selectedIndex && !force) return;
    if (!force) Sound::SystemSE::Play("se_sys_Select");
    // The old node is released and its line darkened before the new one is marked. With force both
    // can be the same node, and the reverse order would leave it unselected with a dark line.
    if (m_selectedIndex >= 0 && m_selectedIndex < static_cast<int>(m_nextSelectableNodes.size())) {
        auto* old = m_nextSelectableNodes[static_cast<std::size_t>(m_selectedIndex)];
        old->Deselected();
        if (m_mapInitializer) m_mapInitializer->SetLightLine(m_fromNodeIndex, old->MstMissionLevel()->Index(), false);
    }
    m_selectedIndex = nextIndex;
    auto* selected = m_nextSelectableNodes[static_cast<std::size_t>(m_selectedIndex)];
    selected->Selected();
    if (m_mapInitializer) m_mapInitializer->SetLightLine(m_fromNodeIndex, selected->MstMissionLevel()->Index(), true);
    ZELT_LOG_INFO("SELECT => " + selected->GetNode().Name());
}

void MapProc::DecideNode(int selectableIndex) {
    // Lets one decision through: a click and a submit arriving together would otherwise both reach
    // the session.
    if (m_decided || !m_waitingInput) return;
    if (selectableIndex < 0 || selectableIndex >= static_cast<int>(m_nextSelectableNodes.size())) return;
    m_decided = true;
    m_waitingInput = false;
    if (m_inputDisposable) m_inputDisposable->Dispose();
    SetNodesTakePointer(false);
    if (m_fields.mapScroller) m_fields.mapScroller->ScrollTo(m_originNodeIndex, 0.25f);
    Sound::SystemSE::Play("se_sys_Decision01");
    auto* node = m_nextSelectableNodes[static_cast<std::size_t>(selectableIndex)];
    // Paused until the next scene's start takes over the counter.
    DungeonMenu::DungeonMenu::InputStop();
    auto& session = Run::RunSession::Game();
    // The selectable index can be handed over as it is, because the nodes were collected in the
    // order of the visit's choices.
    if (const Run::RunSubmit chosen = session.Submit(Run::RunMove::Of(Run::RunMove::Kind::ChooseNode, selectableIndex)); !chosen) {
        // The node opens nothing (its content is broken): the player picks again.
        Log::Error("MapProc > the node " + node->GetNode().Name() + ": " + chosen.reason);
        // StartInput reopens the pointer, the subscriptions and the waiting flag but not this one,
        // so without the reset every later choice would be ignored.
        m_decided = false;
        StartInput();
        return;
    }
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) return;
    // The arguments are stored under the target scene's name before the change is requested, so
    // they are in place when that scene starts.
    manager->Args().Set(session.Scene(), session.SceneArguments());
    manager->ChangeSceneWithWipe(session.Scene(), SceneTransitionManager::k_defaultWipeAddress);
}

// The menu view can only be scrolled and left again. Its subscriptions go into m_sceneDisposable
// and last until the scene ends, since no choice ever closes and reopens them.
void MapProc::StartInputForModeAdded() {
    auto& group = *m_inputActionGroup;
    if (auto* scroll = m_fields.mapScroller ? m_fields.mapScroller->ScrollArea() : nullptr; scroll && group.ScrollHorizontal())
        m_sceneDisposable.Add(UI::ScrollAreaExtensions::HorizontalScroll(
            *scroll, Ext::OnReadValueAsObservable<float>(*group.ScrollHorizontal(), [](const float& v) { return v != 0.0f; })));
    // Shared with the handler so that the sound and the return are triggered once, however often
    // cancel is pressed during the wipe.
    auto fired = std::make_shared<bool>(false);
    m_sceneDisposable.Add(group.CancelOnStarted([fired] {
        if (*fired) return;
        *fired = true;
        Sound::SystemSE::Play("se_sys_Cancel");
        if (auto* manager = SceneTransitionManager::TryInstance())
            manager->ReturnSceneWithWipe(SceneTransitionManager::k_defaultWipeAddress);
    }));
    SetNodesTakePointer(true);
    m_waitingInput = true;
}

}  // namespace Zelt::App::Map
