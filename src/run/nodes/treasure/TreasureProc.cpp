/*
 * Runs the treasure scene as two coroutines: a setup that builds the canvas, the partner and a
 * hidden box button and loads their content, then a detached flow that goes from the entry
 * timeline to the change of scene. Both work on one reward node lent by the run session, which is
 * told of the steps in a fixed order: Arrive, OpenLid, Fill, then the session's EndNode. Scene
 * objects needed after a wait are kept as handles, because the scene can be destroyed while a
 * coroutine is suspended. A separate function registers the scene so that it can be built from
 * code.
 */
#include "run/nodes/treasure/TreasureProc.h"

#include "app/scenes/PlatformModelLoader.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/map/RunRoute.h"
#include "run/menu/DungeonMenu.h"
#include "run/nodes/TreasureRules.h"
#include "run/reward/panel/PanelWidgets.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/ContentTimelines.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceSupport.h"
#include "ui/panels/CharacterViews.h"

namespace Zelt::App::Treasure {

// Looks the component up anew at each call, so it gives null before the box is opened and again
// once the panel's node is gone.
Reward::RewardGetPanel* TreasureProc::Panel() const {
    auto* node = m_panelNode.Get();
    return node ? node->GetComponent<Reward::RewardGetPanel>() : nullptr;
}

// The node belongs to the session and is held here as a plain pointer, so the scene hands it back
// when it ends, also when it is torn down halfway through the flow.
TreasureProc::~TreasureProc() { Run::RunSession::Game().CloseNode(m_node); }

Engine::Task<> TreasureProc::OnStartInGameScene() {
    // Arguments of another type leave this null; the later reads then fall back to an empty
    // background and an empty timeline name.
    m_args = std::dynamic_pointer_cast<SceneManagement::TreasureArgs>(GetArgs());
    m_map = Save::UserData::Instance().Map().Data();
    m_deck = Save::UserData::Instance().Deck().Data();
    m_node = Run::RunSession::Game().EnterTreasure(m_args);
    if (!m_node) {
        Engine::Log::Error("TreasureProc: the run's records are not loaded");
        co_return;
    }

    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("TreasureCanvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    canvas.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.1f, 0.09f, 0.07f, 1.0f));
    // The mission's stage behind everything, and the partner before the box.
    auto& stage = DungeonPlatform::PlatformModelLoader::AddStage(canvas);
    auto& partner = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Partner", &canvas), {-560.0f, -20.0f}, {440.0f, 440.0f});
    auto& character = partner.AddComponent<Common::Character::SimpleCharacterView>();
    m_partner = &partner;
    auto& title = UI::TemplateLayout::MakeText("Title", canvas, {0.0f, 400.0f}, {1600.0f, 90.0f}, 60.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText(Reward::Widgets::UiText("UI_REWARD_TITLE_TREASURE"));
    m_title = &title.GetNode();
    // The box on the stage: its picture over a veiled plate, the caption beneath it.
    auto box = Reward::Widgets::MakeButton<UI::SelectableButtonHover>("OpenButton", canvas, {0.0f, -40.0f}, {420.0f, 380.0f},
                                                                     Engine::Color(0.12f, 0.08f, 0.04f, 0.55f), 44.0f);
    auto& chest = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Box", &box.button->GetNode()), {0.0f, 40.0f}, {280.0f, 280.0f});
    auto& chestImage = chest.AddComponent<Engine::Ui::Image>();
    // The picture lies over the button, so it is kept out of pointer hits and clicks reach the
    // button itself.
    chestImage.SetRaycastTarget(false);
    // Shown again only if its picture loads; otherwise the plate and caption still make a usable
    // button.
    chest.SetActive(false);
    // With positions taken as centres, the caption spans -180 to -110 and the picture -100 to 180,
    // so they stay 10 apart inside a button reaching from -190 to 190.
    UI::TemplateLayout::Place(box.text->GetNode(), {0.0f, -145.0f}, {396.0f, 70.0f});
    box.text->SetText(Reward::Widgets::UiText("UI_TREASURE_OPEN"));
    m_button = box.button;
    // Stays hidden until the entry timeline has ended, so the box can't be clicked early.
    box.button->GetNode().SetActive(false);
    m_content = &canvas;

    auto platform = stage.TryLoadPlatform(m_args ? m_args->Background() : std::string());
    co_await platform;
    auto picture = UI::Faces::FaceImages::LoadPictureTask(Engine::Handle<Engine::Ui::Image>(&chestImage), k_boxPictureKey);
    if (co_await picture) chest.SetActive(true);
    auto setup = character.TrySetupTask(Run::PartnerModelAddress(m_map->CostumeID()), "TreasureProc");
    co_await setup;

    // The run's character speaks here, and the dungeon's music plays (a resumed run arrives from home).
    if (auto* voices = Sound::VoiceManager::TryInstance()) {
        std::vector<std::string> characters(1, m_map->PlayableCharacterID());
        Engine::Task<> load = voices->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), std::move(characters));
        co_await std::move(load);
    }
    Sound::SystemBGM::DungeonBgmPlay();

    const Engine::Handle<TreasureProc> self(this);
    // The handle is passed as a parameter, not captured: a parameter is copied into the
    // coroutine's frame, while a capture would die with this temporary lambda at the end of the
    // statement. Forget lets the scene's start finish without waiting for the player, so
    // exceptions have to be caught in here; a cancellation ends the flow quietly.
    [](Engine::Handle<TreasureProc> proc) -> Engine::Task<> {
        try {
            if (proc) co_await proc->RunTask();
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }(self).Forget();
    co_return;
}

Engine::Task<> TreasureProc::RunTask() {
    // Tested after the waits before any member is touched, since the component may have been
    // destroyed meanwhile.
    const Engine::Handle<TreasureProc> self(this);
    std::optional<InputManagement::InputActionGroup> actions;
    Engine::DisposablePtr submit;
    if (auto* input = InputManagement::InputSystemManager::TryInstance()) {
        if (!input->TrySwitchCurrentActionMap(k_actionMapName, actions) || !actions) {
            Engine::Log::Warning("Treasureのアクションマップが定義されていません");
            co_return;
        }
        if (auto* action = actions->Submit())
            submit = InputManagement::InputActionExtensions::OnStarted(*action, [self] {
                // The pad goes through the button's own Submit, so pad and pointer share one path,
                // and a press outside the wait for the box does nothing.
                if (self && self->m_waitingBox) self->m_button->Submit();
            });
    }
    // Each card a charm adds is its charm's use, told again on a resume.
    m_node->Arrive();

    const std::string timeline = m_args ? m_args->GetTreasureTimelineName() : std::string();
    // Without a treasure row there is no name, and no timeline plays.
    auto entry = PlayTimelineTask(m_partner.Get(), timeline.empty() ? timeline : Run::TreasureEntryTimelineName(timeline, m_map->PlayableCharacterID()));
    co_await entry;
    if (!self) co_return;

    m_button->GetNode().SetActive(true);
    m_button->Selected(false);
    bool opened = false;
    // The flag lives in the coroutine's frame, so the reference stays good while the flow is
    // suspended.
    auto click = m_button->OnSubmit().Subscribe([&opened](UI::SelectableUIBase*) { opened = true; });
    m_waitingBox = true;
    // The menu can be opened only while the box waits.
    DungeonMenu::DungeonMenu::InputStart();
    // A destroyed scene ends the wait too, which is why self is tested again before the members
    // are used.
    co_await Engine::WaitUntil([&] { return !self || opened; });
    if (!self) co_return;
    DungeonMenu::DungeonMenu::InputStop();
    // Lowered before the opening animation, so another pad press can't submit the box again.
    m_waitingBox = false;
    if (submit) submit->Dispose();
    Sound::SystemSE::Play(Sound::SystemSE::k_decision);
    // The hubs hear of the opened box before its animation; its contents fill the panel after it.
    m_node->OpenLid();
    // The lid comes up with the pad's rumble of the content's opening timeline.
    Sound::PlayTimelineOnceTask(GetNode(), "Timeline/Rumble_TreasureOpen").Forget();
    auto opening = PlayTimelineTask(&m_button->GetNode(), timeline.empty() ? timeline : Run::TreasureOpenTimelineName(timeline));
    co_await opening;
    if (!self) co_return;
    m_button->GetNode().SetActive(false);
    // The reward panel carries the same title.
    if (Engine::SceneNode* heading = m_title.Get()) heading->SetActive(false);

    // The panel is made and filled once the box is open (the money charms show their use then).
    auto& panelNode = Engine::SceneNode::CreateUi("RewardGetPanel", m_content.Get());
    m_panelNode = &panelNode;
    // Fill comes before Build, so the panel is built from a node that already has its contents.
    m_node->Fill();
    auto& panel = Reward::RewardGetPanel::Build(panelNode, *m_node);
    panel.SetTitle(Reward::RewardGetPanel::k_rewardGetPanelTitleTreasure);
    // The panel is fetched again before each step, as it may vanish during the previous wait; a
    // missing one skips the step.
    if (auto* live = Panel()) {
        auto open = live->OpenTask();
        co_await open;
    }
    if (auto* live = Panel()) {
        auto wait = live->WaitNextButtonSubmitTask();
        co_await wait;
    }
    if (auto* live = Panel()) {
        auto close = live->CloseTask();
        co_await close;
    }
    if (!self) co_return;
    // EndNode is called while the arguments are evaluated, so the run leaves the node only when
    // there is a manager to change the scene, and its result names the next scene.
    if (auto* manager = SceneManagement::SceneTransitionManager::Instance())
        manager->ChangeSceneWithWipe(Run::RunSession::Game().EndNode().sceneName,
                                     SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
}

// The name is taken by value because callers pass temporaries and await the task in a later
// statement; a reference would dangle by then.
Engine::Task<> TreasureProc::PlayTimelineTask(Engine::SceneNode* target, std::string name) {
    // An empty name (no treasure row) plays nothing, and so does one the content lacks.
    if (name.empty() || !target) co_return;
    // Recorded before playback and without the folder: a name X is listed as X and played as
    // Timeline/X.
    m_playedTimelines.push_back(name);
    ZELT_LOG_INFO("Treasure: " + name + "を再生");
    co_await Sound::PlayStageTimelineTask(*target, "Timeline/" + name);
}

void RegisterTreasureScene() {
    const std::string key = SceneManagement::SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Treasure);
    // A scene already found in the stowage under this key is kept; the one built from code is
    // registered only in its absence.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneManagement::SceneName::k_Treasure, [](Engine::Scene&) {
        Engine::SceneNode::Create("TreasureProc").AddComponent<TreasureProc>();
    });
}

}  // namespace Zelt::App::Treasure
