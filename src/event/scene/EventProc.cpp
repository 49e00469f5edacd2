/*
 * Carries one event or story from its arguments to the scene that follows. OnStartInGameScene
 * builds the view, loads the scenario, creates the context, the runners and the director in that
 * order, and waits for the stage's assets; PlayTask then runs the scenario to its end on its own,
 * taking key and pad input once the wipe is over. End works out the route and asks for the scene
 * change, while OnDestroyScene gives back what was borrowed: the other cameras' settings and the
 * in-run menu. Both set m_ended, and End does nothing once it is set. UI callbacks hold handles,
 * since they may outlive the scene.
 */
#include "event/scene/EventProc.h"

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/PlayClock.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "core/text/TextSetter.h"
#include "core/text/TextTable.h"
#include "core/text/UITextProcessor.h"
#include "engine/assets/Stowage.h"
#include "app/wipe/SimpleWipe.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Transform.h"
#include "event/scene/StageArt.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/KeyGuideText.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "run/menu/DungeonMenu.h"
#include "run/session/RunSession.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/activity/ActivityManager.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogButtonData.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"

namespace Zelt::App::Event {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

// ---- WindowStage ----

void WindowStage::SetSpeakerName(const std::string& speaker) {
    if (auto* text = name.Get()) text->SetText(speaker);
    // Narration has no name plate.
    auto* plate = namePlate.Get();
    if (!plate) return;
    plate->SetActive(!speaker.empty());
    if (speaker.empty()) return;
    // Over the box's left or right end, on the speaker's side; a voice off the stage speaks from the left.
    if (auto* rect = plate->GetRectTransform()) {
        // Without a speakerSide function the side counts as 0. Zero and negative sides both give x
        // = -600, and only a side above 0, such as 5, gives +600; y stays as it was laid out.
        const float side = speakerSide ? speakerSide(speaker) : 0.0f;
        Engine::Vector2 at = rect->AnchoredPosition();
        at.x = side > 0.0f ? k_namePlateX : -k_namePlateX;
        rect->SetAnchoredPosition(at);
    }
}

void WindowStage::SetText(const std::string& text) {
    // Through the line's processor: readings over their words, Japanese line breaking.
    if (auto* setter = line.Get()) Zelt::UI::TextSetter::SetString(setter, text);
}

// BuildView fills the handle; before that, or once the node is gone, the call does nothing.
void WindowStage::SetTextBoxActive(bool active) {
    if (auto* node = box.Get()) node->SetActive(active);
}

void WindowStage::SetCursorActive(bool active) {
    if (auto* node = cursor.Get()) node->SetActive(active);
}

// The strings are taken by value because the coroutine keeps its own parameters across the wait,
// when the caller's may be gone. One button leaves no choice to report, so the task returns
// nothing.
Engine::Task<> WindowStage::ShowSystemDialog(std::string title, std::string message, std::string button) {
    auto& dialog = Dialog::DialogManager::GetMiniSystemDialog();
    dialog.Setup(title, message, {Dialog::DialogButtonData::DecideButton(std::move(button))});
    co_await dialog.WaitClickTask(true, true, 0);
}

void WindowStage::MenuInputStart() { DungeonMenu::DungeonMenu::InputStart(); }
void WindowStage::MenuInputStop() { DungeonMenu::DungeonMenu::InputStop(); }

// ---- EventProc ----

std::string EventProc::GetSceneName() const { return SceneName::k_Event; }

void EventProc::SetUpdateTimer() { SceneManagement::SetPlayClockFor(SceneName::k_Event, GetArgs().get()); }

void EventProc::OnDestroyScene() {
    // The stage's runners stop below and their waits end the play: a scene going away (left, or the
    // program closing after the save store) ends no event, reads no story and routes nowhere.
    m_ended = true;
    // Each camera gets back the mask and clear flags it had when BuildView recorded it. A camera
    // destroyed in the meantime leaves an empty handle and is skipped.
    for (auto& lent : m_lentCameras)
        if (auto* camera = lent.camera.Get()) {
            camera->SetCullingMask(lent.mask);
            camera->SetClearFlags(lent.clear);
        }
    m_lentCameras.clear();
    // The runners were built with references to m_resources, so they go before Release lets go of
    // the nodes.
    m_stageRunners.reset();
    m_resources.Release();
    // Set only when a story hid the menu, so after an event this changes nothing.
    if (auto* menu = m_hiddenMenu.Get()) menu->SetActive(true);
}

// Must run before anything loads or plays: it fills the spawn points that m_resources parents its
// objects to, the points of m_layout, the cameras and the handles of m_stage. The context does not
// exist yet while it runs, so the callbacks connected here look m_context up when they fire
// instead of capturing it.
void EventProc::BuildView() {
    using UI::TemplateLayout::MakePanel;
    using UI::TemplateLayout::MakeText;
    // The stage's parents: characters, then backgrounds, then icons.
    auto& stage = Engine::SceneNode::Create("Stage", &GetNode());
    // Characters stand on the floor line, above the text box.
    constexpr float k_floorY = -4.2f;
    auto& characters = Engine::SceneNode::Create("CharacterSpawnPoint", &stage);
    characters.GetTransform().SetLocalPosition({0.0f, k_floorY, 0.0f});
    m_resources.baseSpawnPoint = &characters;
    m_resources.backgroundSpawnPoint = &Engine::SceneNode::Create("BackgroundSpawnPoint", &stage);
    auto& icons = Engine::SceneNode::Create("IconSpawnPoint", &stage);
    icons.GetTransform().SetLocalPosition({0.0f, 3.6f, -1.0f});
    m_resources.iconSpawnPoint = &icons;
    // The layout's points, left to right; a character that leaves its point goes back to the spawn point.
    std::vector<Engine::SceneNode*> points;
    // The order matters beyond the layout: speakerSide below takes points[1] as the stage's
    // centre, so a point added or moved here must keep "Center" second.
    for (auto [name, x] : {std::pair{"Left", -5.0f}, {"Center", 0.0f}, {"Right", 5.0f}}) {
        auto& point = Engine::SceneNode::Create(name, &stage);
        point.GetTransform().SetLocalPosition({x, k_floorY, 0.0f});
        points.push_back(&point);
    }
    m_layout.defaultPoint = &characters;
    m_layout.SetPoints(points);
    auto& light = Engine::SceneNode::Create("StageLight", &stage).AddComponent<Engine::Light>();
    m_light = &light;
    // The event cameras: the whole stage, each side, and a close view of the centre.
    if (auto* cameraTransform = GetNode().GetTransform().Find("Main Camera")) {
        auto* cameraNode = &cameraTransform->GetNode();
        if (auto* camera = cameraNode->GetComponent<Engine::Camera>()) {
            camera->SetOrthographicSize(StageArt::k_viewHeight * 0.5f);
            camera->SetBackgroundColor(Engine::Color(0.05f, 0.06f, 0.09f, 1.0f));
            // The screen's other cameras draw over this one: while the scene lives they neither clear
            // what it drew nor draw the stage again from where they stand.
            for (auto* other : Engine::Camera::AllCameras()) {
                if (other == camera) continue;
                // The old values are recorded before either setter runs, or OnDestroyScene would
                // restore the changed ones. Only the stage layer's bit is cleared from the mask:
                // were that layer 3, a mask of 15 would become 7, and the camera would go on
                // drawing its other layers.
                m_lentCameras.push_back({other, other->CullingMask(), other->ClearFlags()});
                other->SetCullingMask(other->CullingMask() & ~(1 << StageArt::k_stageLayer));
                other->SetClearFlags(Engine::CameraClearFlags::Nothing);
            }
        }
        auto& brain = cameraNode->GetComponent<Engine::CameraBrain>() ? *cameraNode->GetComponent<Engine::CameraBrain>()
                                                                       : cameraNode->AddComponent<Engine::CameraBrain>();
        brain.SetDefaultBlend({Engine::CameraBlendStyle::EaseInOut, 0.6f});
        m_cameras.brain = &brain;
    }
    std::map<std::string, Engine::VirtualCamera*> cameras;
    // The last number scales the orthographic size, which is half the visible height: 0.8 shows 80
    // percent of the full view and 0.6 shows 60. The narrowed cameras also sit at y = -1, nearer
    // the characters' floor line, while the full view stays at 0.
    for (auto [name, x, size] : {std::tuple{"Default", 0.0f, 1.0f}, {"Left", -3.0f, 0.8f}, {"Right", 3.0f, 0.8f}, {"Close", 0.0f, 0.6f}}) {
        auto& node = Engine::SceneNode::Create(std::string("VirtualCamera_") + name, &stage);
        node.GetTransform().SetLocalPosition({x, size < 1.0f ? -1.0f : 0.0f, -10.0f});
        auto& camera = node.AddComponent<Engine::VirtualCamera>();
        camera.SetLens({StageArt::k_viewHeight * 0.5f * size, 60.0f});
        cameras.emplace(name, &camera);
    }
    m_cameras.SetCameras(cameras, "Default");
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("EventCanvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    // A click anywhere advances the line; the skip button above it takes its own clicks.
    auto& tapArea = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("ScreenTapArea", &canvas));
    tapArea.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0, 0, 0, 0));
    const Engine::Handle<EventProc> self(this);
    tapArea.AddComponent<Engine::Ui::Button>().OnClick().Connect(
        [self] {
            if (auto* proc = self.Get(); proc && proc->m_context) proc->m_context->InputData().Tap();
        },
        *this);
    tapArea.GetComponent<Engine::Ui::Button>()->SetSelectsOnPress(false);

    auto& box = MakePanel("TextBox", canvas, {0.0f, -370.0f}, {1640.0f, 290.0f}, Engine::Color(0.02f, 0.03f, 0.05f, 0.9f));
    auto& plate = MakePanel("NamePlate", box, {-WindowStage::k_namePlateX, 170.0f}, {400.0f, 70.0f},
                            Engine::Color(0.78f, 0.56f, 0.24f, 1.0f));
    auto& name = MakeText("SpeakerName", plate, {0.0f, 0.0f}, {380.0f, 64.0f}, 40.0f);
    name.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    auto& line = MakeText("Line", box, {0.0f, -10.0f}, {1520.0f, 230.0f}, 44.0f);
    line.SetAlignment(Engine::Ui::TextAnchor::UpperLeft);
    line.GetNode().AddComponent<Zelt::UI::UITextProcessor>();
    auto& cursor = MakeText("TapCursor", box, {770.0f, -115.0f}, {60.0f, 50.0f}, 36.0f);
    cursor.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    cursor.SetText("▼");
    m_stage.box = &box;
    m_stage.namePlate = &plate;
    // A staged character is the speaker when its master name is the shown name.
    const Engine::Handle<Engine::SceneNode> centre(points[1]);
    // Answers with the speaker's x relative to the centre point: a model at x = 5 with the centre
    // at 0 gives 5, which puts the plate on the right. Names without character data, such as
    // backgrounds and icons, are passed over, and so are hidden models. If two visible characters
    // share the shown name, the first in the holder's order decides. A speaker exactly at the
    // centre gives 0, the same as no match.
    m_stage.speakerSide = [self, centre](const std::string& speaker) {
        auto* proc = self.Get();
        auto* middle = centre.Get();
        const auto& table = Mst::MstMemoryManager::Character();
        if (!proc || !middle || !table) return 0.0f;
        for (const std::string& id : proc->m_resources.InstanceNames()) {
            if (!proc->m_resources.GetCharacterData(id)) continue;
            Engine::SceneNode* model = proc->m_resources.GetInstance(id);
            if (!model || !model->ActiveInHierarchy()) continue;
            auto row = table->FindByID(Mst::MstString(id));
            if (!row || row->Name().Str() != speaker) continue;
            return model->GetTransform().Position().x - middle->GetTransform().Position().x;
        }
        return 0.0f;
    };
    m_stage.name = &name;
    m_stage.line = &line;
    m_stage.cursor = &cursor.GetNode();
    // Plate and cursor start hidden, so neither shows until something turns it on through the
    // stage.
    plate.SetActive(false);
    cursor.GetNode().SetActive(false);

    // Below the top row, where the saving mark stands left of the menu button's place.
    constexpr Engine::Vector2 k_skipSize{220.0f, 80.0f};
    // The y of the button's centre: the menu button's lower edge, less a gap of 16, less half of
    // this button's height. With a height of 80 that is 56 below the edge, and a changed
    // k_skipSize moves it accordingly.
    constexpr float k_skipY = UI::TemplateLayout::k_menuButtonPosition.y - UI::TemplateLayout::k_menuButtonSize.y * 0.5f - 16.0f -
                              k_skipSize.y * 0.5f;
    auto& skip = MakePanel("SkipButton", canvas, {820.0f, k_skipY}, k_skipSize, Engine::Color(0.2f, 0.22f, 0.3f, 0.95f), true);
    auto& caption = MakeText("Label", skip, {0.0f, 0.0f}, {220.0f, 80.0f}, 36.0f);
    caption.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    // North skips as well: the caption names its key on the device in use.
    caption.GetNode().AddComponent<UI::KeyGuideText>().SetEntries({InputManagement::KeyGuide(InputManagement::HintKey::North, "Event_Skip")});
    skip.AddComponent<Engine::Ui::Button>().OnClick().Connect(
        [self] {
            if (auto* proc = self.Get(); proc && proc->m_context && proc->m_context->InputData().Valid) proc->m_context->InputData().SkipRequest();
        },
        *this);
    skip.GetComponent<Engine::Ui::Button>()->SetSelectsOnPress(false);
    m_skipButton = &skip;

    // The deck commands' areas, and the choice's buttons above the text box.
    m_stage.nextBattleArea = &NextBattleStatusAffectIconPreviewArea::Build(canvas);
    m_stage.selectArea = &SelectArea::Build(canvas);
    m_stage.deleteArea = &DeleteArea::Build(canvas);
    m_stage.content = &canvas;
}

Engine::Task<> EventProc::OnStartInGameScene() {
    // Null when the scene was given no arguments or arguments of another kind; both cases take the
    // warning branch below, and LeaveEvent is not called at the end.
    m_args = std::dynamic_pointer_cast<SceneManagement::EventArgs>(GetArgs());
    BuildView();
    std::string error;
    if (m_args) {
        Run::RunSession::Game().EnterEvent(m_args);
        m_scenario = EventRouting::LoadScenario(m_args->AssetAddress(), error);
    } else {
        Engine::Log::Warning("イベント引数が設定されていません");
    }
    // A scenario that cannot load ends the scene as an empty one: it goes where it was going.
    if (m_args && !m_scenario) {
        Engine::Log::Error("The event's scenario " + m_args->AssetAddress() + " cannot play: " + error);
        m_scenario = std::make_shared<ScenarioData>();
    }
    using Type = SceneManagement::EventArgs::EventType;
    const Type type = m_args ? m_args->Type()
                             : (m_scenario && m_scenario->Name().rfind("Event", 0) == 0 ? Type::Event : Type::Story);
    auto& store = Save::UserData::Instance();
    m_streams = std::make_unique<Engine::RandomStreams>(Engine::Random::RunSeed());
    // The run context needs the map and the deck together. If either is absent, m_run stays null
    // and the event context is created with a null run.
    if (store.Map().Data() && store.Deck().Data())
        m_run = std::make_unique<Run::RunContext>(*store.Map().Data(), *store.Deck().Data(), *m_streams);
    m_context = std::make_unique<EventContext>(m_scenario.get(), m_args, type, m_stage, m_run.get(), EventGlobalSettings{});
    // Stories are told without the in-run menu; it comes back when the scene goes.
    if (type == Type::Story)
        if (auto* menu = DungeonMenu::DungeonMenu::Find()) {
            m_hiddenMenu = &menu->GetNode();
            menu->GetNode().SetActive(false);
        }
    // The input data belongs to the context, so the stage can be given it only now, before the
    // runners that use the stage are made.
    m_stage.input = &m_context->InputData();
    m_runners = std::make_unique<EventRunners>(m_stage);
    m_runners->SetContext(*m_context);
    // The icon area and the light come from handles that BuildView filled, so this cannot move
    // ahead of it.
    m_stageRunners = std::make_unique<StageRunnerSet>(m_resources, m_layout, m_cameras, m_light.Get(), m_resources.iconSpawnPoint.Get());
    m_stageRunners->screen.wipeAddress = k_fadeWipeAddress;
    // The list is put together anew at each call, the general runners first and the stage's own
    // after them, so it reads whatever the two members hold at that moment.
    m_director = std::make_unique<CommandEngineDirector>([this] {
        auto all = m_runners->All();
        for (auto* runner : m_stageRunners->All()) all.push_back(runner);
        return all;
    });
    // A confirmation set before the scene starts is kept; the dialog is only the default. Any
    // replacement must return 1 for "skip", as WaitSkipStoryTask tests for exactly that value.
    if (!confirmSkip)
        confirmSkip = []() -> Engine::Task<int> {
            co_return co_await Dialog::DialogManager::GetSystemDialog(k_skipDialogID).WaitClickTask(true, true, 0);
        };
    m_isCanSkip = true;
    m_context->InputData().OnSkipConfirm().Connect(
        [self = Engine::Handle<EventProc>(this)] {
            auto* proc = self.Get();
            // These tests hold for any source of the skip, not just the button: hiding the button
            // also refuses a skip asked for with North. m_isCanSkip is false while a confirmation
            // is open, so a second request does not open another.
            if (!proc || !proc->m_isCanSkip || !proc->m_skipButton || !proc->m_skipButton->ActiveInHierarchy()) return;
            proc->WaitSkipStoryTask().Forget();
        },
        *this);
    // The scene counts as started once its stage is loaded: the wipe that brings it in covers the
    // loading, and the scenario's first directions, which place what was loaded, run beneath it too.
    const bool preloaded = co_await PreloadTask();
    // The scene may have been left during the load. PreloadTask also returns false then, and
    // passing that on to PlayTask would treat a scene that is going away as one whose stage
    // failed, so the token is asked first.
    if (DestroyToken().IsCancellationRequested()) co_return;
    PlayTask(preloaded).Forget();
}

// True only when the load and the object runner's SetContext both went through. Errors are logged
// here and turned into false, so the caller need not catch them.
Engine::Task<bool> EventProc::PreloadTask() {
    const Engine::CancellationToken token = DestroyToken();
    bool preloaded = false;
    try {
        co_await m_resources.PreloadAssetTask(m_scenario, *m_context, token);
        m_stageRunners->objects.SetContext(*m_context);
        preloaded = true;
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation is no failure: it returns without a log entry and without waiting for
        // another frame.
        co_return false;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("The event's stage cannot be prepared: ") + e.what());
    }
    // Reached after a success and after a logged error alike, so either way one frame passes
    // before the scene counts as started.
    co_await Engine::NextFrame();
    co_return preloaded;
}

Engine::Task<> EventProc::PlayTask(bool preloaded) {
    const Engine::CancellationToken token = DestroyToken();
    auto* transitions = SceneTransitionManager::TryInstance();
    // A stage that cannot be prepared ends the event where it was going, once the change that brought
    // it in is over, rather than leaving it behind the wipe.
    if (!preloaded) {
        if (transitions) co_await transitions->WaitInputStartTask();
        End();
        co_return;
    }
    m_director->Initialize(m_scenario);
    // The play is started here but awaited only further down, so it is already under way while the
    // wipe opens and the input gets bound. Awaiting it at once would leave the player without keys
    // for the whole scenario.
    auto run = m_director->PlayTask(token);
    // The player's input only after the wipe that brought the scene in.
    if (transitions) co_await transitions->WaitInputStartTask();
    std::optional<InputManagement::InputSystemManager::SwitchActionMapScope> scope;
    Engine::DisposablePtr submit, north;
    std::optional<Engine::Subscription> select;
    // Without an input system no action is bound, and the scenario still plays; the on-screen
    // buttons do not depend on this block.
    if (InputManagement::InputSystemManager::TryInstance()) {
        scope.emplace(EventInputData::k_actionMapName);
        auto& input = m_context->InputData();
        if (auto* action = scope->ActionGroup().Submit())
            submit = InputManagement::InputActionExtensions::OnStarted(*action, [&input] { input.Submit(); });
        if (auto* action = scope->ActionGroup().North())
            north = InputManagement::InputActionExtensions::OnStarted(*action, [&input] { input.SkipRequest(); });
        if (auto* action = scope->ActionGroup().Select())
            select.emplace(InputManagement::InputActionExtensions::OnRepeatReadValueAsObservable<Engine::Vector2>(
                               *action, InputManagement::InputPredicateUtility::NotZero<Engine::Vector2>(), 0.1f, 0.25f)
                               .Subscribe([&input](const Engine::Vector2& axis) { input.Select(axis); }));
    }
    // Its destructor disposes both bindings on each way out of the coroutine: the normal end, the
    // cancelled return and an exception from the play. Being declared last it is destroyed first,
    // so the handlers are gone before the action map scope closes.
    struct Unbind {
        Engine::DisposablePtr& a;
        Engine::DisposablePtr& b;
        ~Unbind() {
            if (a) a->Dispose();
            if (b) b->Dispose();
        }
    } unbind{submit, north};
    co_await run;
    // A cancelled play must not reach End, which would store results and ask for a scene change
    // while this scene is already being left.
    if (token.IsCancellationRequested()) {
        Engine::Log::Warning("中断");
        co_return;
    }
    End();
}

// Clears m_isCanSkip for as long as the question is open. An answer of 1 skips and leaves the flag
// false, so one play is skipped at most once; any other answer, such as 0, sets it again and the
// player may ask later.
Engine::Task<> EventProc::WaitSkipStoryTask() {
    m_isCanSkip = false;
    int pressed = 0;
    {
        StorySkipConfirmScope confirm(m_context->InputData());
        pressed = co_await confirmSkip();
    }
    // The event may have ended while the dialog was open: End sets m_ended and then closes the
    // dialog, which lets this wait return. The answer no longer counts then, and the director is
    // left alone.
    if (m_ended) co_return;
    if (pressed == 1) m_director->Skip();
    else m_isCanSkip = true;
}

// Reached from a finished play and from a stage that could not be prepared. m_ended is set before
// the dialog is closed, because the skip task that resumes from the closing reads it.
void EventProc::End() {
    if (m_ended) return;
    m_ended = true;
    // A skip confirmation still open is answered by the end itself.
    if (Dialog::DialogManager::TryInstance()) Dialog::DialogManager::GetSystemDialog().ForceClose();
    m_isCanSkip = false;
    auto end = EventRouting::End(*m_context);
    // Only a first reading reports to the activities. The task is not awaited, so the scene change
    // does not wait for it.
    if (end.storyNewlyRead && m_context->MstStory()) ActivityTask(m_context->MstStory()).Forget();
    // The run goes on where the session names, which takes the event's end as the headless run does.
    Run::NodeScene next{std::move(end.scene), std::move(end.args)};
    // The scene found by the routing is handed to the session, and the session's answer replaces
    // it. Without event arguments the routing's own scene stands.
    if (m_args) next = Run::RunSession::Game().LeaveEvent(*m_args, std::move(next));
    if (auto* manager = SceneTransitionManager::TryInstance()) {
        // The arguments are stored before the change is requested, so that they are in place when
        // the next scene asks for them. A scene without arguments leaves the stored ones
        // untouched.
        if (next.args) manager->Args().Set(next.sceneName, next.args);
        manager->ChangeSceneWithWipe(next.sceneName, SceneTransitionManager::k_defaultWipeAddress);
    }
}

// Static and given the record as a shared pointer by value, so it uses nothing of the scene and
// may finish after the scene is gone. An opening story only disables the prologue's activity and
// starts no other.
Engine::Task<> EventProc::ActivityTask(std::shared_ptr<const Mst::Class::Story> story) {
    using PS5::Activity::ActivityManager;
    using PS5::Activity::ActivityObjectData;
    if (!story || story->IsDLC()) co_return;
    auto& activities = ActivityManager::Instance();
    if (story->Timing() == Mst::Class::Story::TimingType::Opening) {
        co_await activities.DisableActivityTask(ActivityObjectData::ChapterPrologue);
        co_return;
    }
    co_await activities.ActivityEndTask(story->ID().Str());
    // The next activity belongs to the story one step further in order: after Order 4 the row with
    // Order 5 is started. After the last story no row matches, and nothing is started.
    for (const auto& row : Mst::MstMemoryManager::Story()->All())
        if (row->Order() == story->Order() + 1) {
            co_await activities.ActivityStartTask(row->ID().Str());
            break;
        }
}

namespace {

// The caption over the screen: a dark band with the caption's text, fading in and out.
void RegisterTelopTemplate() {
    // A template already found under this address is kept, so calling this again changes nothing.
    if (Engine::Stowage::Locate(EventProc::k_telopAddress, "Template")) return;
    Engine::Stowage::RegisterTemplate(EventProc::k_telopAddress, [](Engine::SceneNode& root) {
        nlohmann::json states = nlohmann::json::array();
        for (const char* name : {"Default", "in", "out", "inComplete", "outComplete"}) states.push_back({{"name", name}, {"length", 1.0f}});
        auto& player = root.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(nlohmann::json{{"default", "Default"}, {"states", states}}));
        auto& wipe = root.AddComponent<Wipe::StoryTelopWipe>();
        wipe.SetClipPlayer(&player);
        // On a root without a rect transform the player and the wipe still exist, but there is no
        // band, no text setter and no fade.
        if (!root.GetRectTransform()) return;
        UI::TemplateLayout::Stretch(root);
        auto& band = UI::TemplateLayout::MakePanel("Band", root, {0.0f, 120.0f}, {1920.0f, 200.0f}, Engine::Color(0.0f, 0.0f, 0.0f, 0.7f));
        auto& text = UI::TemplateLayout::MakeText("Caption", band, {0.0f, 0.0f}, {1800.0f, 180.0f}, 64.0f);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        Engine::Handle<Engine::Ui::Text> caption(&text);
        wipe.SetTextSetter([caption](const std::string& value) {
            if (auto* t = caption.Get()) t->SetText(value);
        });
        // Each pair is the opacity at the state's start and end: "in" goes from 0 to 1 and "out"
        // from 1 to 0, while the two complete states hold the value reached. "Default" is 0, so
        // the caption stays unseen until a state is played.
        UI::ClipStateFade::AddTo(root, player, 0.0f)
            .Map("Default", 0, 0).Map("in", 0, 1).Map("out", 1, 0).Map("inComplete", 1, 1).Map("outComplete", 0, 0);
    });
}

}  // namespace

// Can be called repeatedly: both registrations look for an existing entry first. The caption's
// template is registered even when the scene already is.
void RegisterEventScene() {
    RegisterTelopTemplate();
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Event);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Event, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("EventProc");
        // BuildView finds this node by its name. Under another name the scene would get no camera
        // brain, and the other cameras would keep drawing the stage layer.
        auto& camera = Engine::SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Engine::Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
        Dialog::DialogTemplates::BuildDialogManager(Engine::SceneNode::CreateUi("DialogManager", &root));
        // Added last, so the camera and the dialog manager already exist when the scene's own
        // component arrives.
        root.AddComponent<EventProc>();
    });
}

}  // namespace Zelt::App::Event
