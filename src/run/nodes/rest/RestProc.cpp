/*
 * Runs the rest site from scene start to the wipe that leaves it. OnStartInGameScene takes the
 * run's records, enters the rest node, builds the view and starts RunTask detached. RunTask either
 * loops over the choice until one is carried out or, for a resumed node, goes straight to the
 * closing part; both ways end in EndNode and the scene change. The flags m_waitingChoice and
 * m_waitingNext, together with the canvas's input gate, decide when key and pointer presses count.
 * Since the scene can vanish during a wait, the tasks hold a handle to it and test that handle
 * after waiting.
 */
#include "run/nodes/rest/RestProc.h"

#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/map/RunRoute.h"
#include "run/menu/DungeonMenu.h"
#include "run/nodes/TreasureRules.h"
#include "run/reward/panel/PanelWidgets.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/ContentTimelines.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Rest {

namespace {

using Status = Run::RestModel::Status;
using Reward::Widgets::UiText;
using Sound::SystemSE;
const Engine::Color k_choiceColor{0.2f, 0.3f, 0.45f, 1.0f};

// Borrowed pointers into the scene's nodes: the button, and the smaller text below its caption,
// which BuildView fills from the rest model.
struct Choice {
    UI::SelectableButtonHover* button;
    Engine::Ui::Text* sub;
};

Choice MakeChoice(const std::string& name, Engine::SceneNode& parent, float x, const std::string& caption) {
    // The scene opens under a pointer left where the map's node was: it keeps the first focus (rest)
    // until the pointer moves onto another choice.
    auto made = Reward::Widgets::MakeButton<Reward::Widgets::RestingPointerHoverButton>(name, parent, {x, 0.0f}, {420.0f, 260.0f},
                                                                                       k_choiceColor, 44.0f);
    made.text->SetText(caption);
    // The caption moves up from the button's centre to leave room for the wrapped second text
    // below it.
    made.text->GetNode().GetRectTransform()->SetAnchoredPosition({0.0f, 60.0f});
    auto& sub = UI::TemplateLayout::MakeText("Sub", made.button->GetNode(), {0.0f, -50.0f}, {390.0f, 130.0f}, 28.0f);
    sub.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    sub.SetWrapping(true);
    // The text lies over the button; if it took raycasts itself, it would catch the pointer in the
    // button's place.
    sub.SetRaycastTarget(false);
    return {made.button, &sub};
}

}  // namespace

// Ends the session's hold on the node this scene was showing. m_node is still null here when the
// scene never started or its records were not loaded.
RestProc::~RestProc() { Run::RunSession::Game().CloseNode(m_node); }

Engine::Task<> RestProc::OnStartInGameScene() {
    m_args = std::dynamic_pointer_cast<SceneManagement::RestArgs>(GetArgs());
    m_map = Save::UserData::Instance().Map().Data();
    m_deck = Save::UserData::Instance().Deck().Data();
    m_node = Run::RunSession::Game().EnterRest(m_args);
    // BuildView and RunTask use m_node and m_map without further checks, so nothing may be built
    // without a node.
    if (!m_node) {
        Engine::Log::Error("RestProc: the run's records are not loaded");
        co_return;
    }
    BuildView();
    auto platform = m_stage->TryLoadPlatform(m_args ? m_args->Background() : std::string(), k_platformVariant);
    co_await platform;
    auto setup = m_character->TrySetupTask(Run::PartnerModelAddress(m_map->CostumeID()), "RestProc");
    co_await setup;
    // The run's character speaks here, and the dungeon's music plays (a resumed run arrives from home).
    if (auto* voices = Sound::VoiceManager::TryInstance()) {
        std::vector<std::string> characters(1, m_map->PlayableCharacterID());
        Engine::Task<> load = voices->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), std::move(characters));
        co_await std::move(load);
    }
    Sound::SystemBGM::DungeonBgmPlay();
    const Engine::Handle<RestProc> self(this);
    // The handle is passed as a parameter, not captured: parameters are kept in the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension. Running
    // it detached lets the scene's start finish without waiting for the player.
    [](Engine::Handle<RestProc> proc) -> Engine::Task<> {
        try {
            if (auto* manager = SceneManagement::SceneTransitionManager::Instance()) co_await manager->WaitInputStartTask();
            // The scene may have been closed while the transition was still holding input back, so
            // the handle is tested before the member call.
            if (proc) co_await proc->RunTask();
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            // Nobody awaits the detached task, so an exception has to be logged here or it would
            // go unnoticed. Cancellation counts as a normal end and is dropped silently.
            Engine::Log::Exception(e);
        }
    }(self).Forget();
    co_return;
}

// Needs m_node and m_map, whose values go into the texts. The stage and character components are
// made here but filled by OnStartInGameScene afterwards.
void RestProc::BuildView() {
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("RestCanvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    m_canvas = &canvas;
    // The buttons take the pointer only while the scene waits for them: a press made while this window
    // came in (the click that entered the node from the map, held) lands on nothing here, so its
    // release takes no choice.
    m_inputGate = &canvas.AddComponent<Engine::Ui::CanvasGroup>();
    m_inputGate->SetBlocksRaycasts(false);
    canvas.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.09f, 0.11f, 0.1f, 1.0f));
    // The mission's stage in its rest variant behind everything, and the partner resting by it.
    m_stage = &DungeonPlatform::PlatformModelLoader::AddStage(canvas);
    auto& partner = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Partner", &canvas), {k_partnerX, k_partnerY}, {280.0f, 280.0f});
    m_character = &partner.AddComponent<Common::Character::SimpleCharacterView>();
    auto& title = UI::TemplateLayout::MakeText("Title", canvas, {0.0f, 400.0f}, {1600.0f, 90.0f}, 60.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText(UiText("UI_REST_TITLE"));
    m_statusText = &UI::TemplateLayout::MakeText("Status", canvas, {0.0f, 300.0f}, {1600.0f, 70.0f}, 38.0f);
    m_statusText->SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    m_statusText->SetText(Engine::Format("HP {0} / {1}", m_map->HP(), m_map->MaxHP()));

    auto& root = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("MenuButtonRoot", &canvas), {0.0f, -20.0f}, {1500.0f, 300.0f});
    m_menuButtonRoot = &root;
    const Run::RestModel& model = m_node->Rest();
    const auto& heal = model.Heal();
    auto rest = MakeChoice("RestButton", root, -480.0f, UiText("UI_REST_BUTTON_REST"));
    // The bonus appears only from 1 upwards: a bonus of 5 fills its slot with "+5", a bonus of 0
    // with an empty string, so the format keeps its four arguments either way.
    rest.sub->SetText(Engine::Format(UiText("UI_REST_BUTTON_REST_SUB"), heal.rate,
                                     heal.bonus >= 1 ? Engine::Format("+{0}", heal.bonus) : std::string(), heal.hp, heal.after));
    rest.button->SetInteractable(heal.interactable);
    auto enhance = MakeChoice("CardEnhanceButton", root, 0.0f, UiText("UI_REST_BUTTON_CARDENHANCE"));
    // One card reads in the singular where the language has one.
    const int enhanceCount = model.Enhance().num;
    enhance.sub->SetText(Engine::Format(UiText(enhanceCount == 1 ? "UI_REST_BUTTON_CARDENHANCE_SUB_ONE" : "UI_REST_BUTTON_CARDENHANCE_SUB"),
                                        enhanceCount));
    enhance.button->SetInteractable(model.Enhance().interactable);
    auto skip = MakeChoice("RestSkipButton", root, 480.0f, UiText("UI_REST_BUTTON_SKIP"));
    m_restButton = rest.button;
    m_enhanceButton = enhance.button;
    m_skipButton = skip.button;

    // Where the choices stood, which are gone by then: lower down it sat on the stage's campfire.
    auto next = Reward::Widgets::MakeButton<UI::SelectableButtonHover>("NextButton", canvas, {0.0f, -20.0f}, {300.0f, 80.0f},
                                                                      Reward::Widgets::k_nextButtonColor, 38.0f);
    next.text->SetText(UiText("UI_REWARD_NEXT"));
    m_nextButton = next.button;
    // Stays hidden until WaitSubmitNextTask shows it, when a choice has been carried out.
    next.button->GetNode().SetActive(false);
    m_group = &canvas.AddComponent<UI::SelectableUIGroup>();
    // The next button is left out of the group, which is why the submit and cancel actions in
    // RunTask call it directly.
    m_group->Initialize({rest.button, enhance.button, skip.button});
    // Must follow the SetInteractable calls above, since the links depend on which choices can be
    // used.
    LinkChoices();
}

// Chains the usable choices from left to right and focuses the leftmost, leaving out those that
// are disabled. With rest disabled, for example, enhance and skip link to each other, enhance has
// nothing on its left, and enhance gets the focus. Skip is taken to be usable in every case, so it
// is the last resort for the focus.
void RestProc::LinkChoices() {
    auto* rest = m_restButton.Get();
    auto* enhance = m_enhanceButton.Get();
    auto* skip = m_skipButton.Get();
    const bool canRest = rest->Interactable(), canEnhance = enhance->Interactable();
    if (canRest && canEnhance) {
        rest->SetRight(enhance);
        enhance->SetLeft(rest);
        enhance->SetRight(skip);
        skip->SetLeft(enhance);
        rest->Selected(false);
    } else if (canRest) {
        rest->SetRight(skip);
        skip->SetLeft(rest);
        rest->Selected(false);
    } else if (canEnhance) {
        enhance->SetLeft(nullptr);
        enhance->SetRight(skip);
        skip->SetLeft(enhance);
        enhance->Selected(false);
    } else {
        skip->Selected(false);
    }
}

// Drives the scene after its start. A node whose status is no longer Select was confirmed earlier
// and gets just its closing part; otherwise the choice is offered again and again until an action
// reports that it is done.
Engine::Task<> RestProc::RunTask() {
    const Engine::Handle<RestProc> self(this);
    std::optional<InputManagement::InputActionGroup>& actions = m_actions;
    // Both subscriptions live in this coroutine's frame, so the actions stay connected through the
    // choice and the closing part and are let go when the task ends.
    Engine::CompositeDisposable inputs;
    std::optional<Engine::Subscription> select;
    if (auto* input = InputManagement::InputSystemManager::TryInstance()) {
        if (!input->TrySwitchCurrentActionMap(k_actionMapName, actions) || !actions) {
            Engine::Log::Warning("Restのアクションマップが定義されていません");
            co_return;
        }
        if (auto* action = actions->Select())
            select.emplace(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*action, *m_group));
        // One action serves both waits: the next button while the closing part waits, the focused
        // choice while the choice waits. With neither flag set the press does nothing, which keeps
        // a second press out while an action is running.
        if (auto* action = actions->Submit())
            inputs.Add(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
                if (!self) return;
                if (self->m_waitingNext) self->m_nextButton->Submit();
                else if (self->m_waitingChoice) self->m_group->Submit();
            }));
        if (auto* action = actions->Cancel())
            inputs.Add(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
                // A shortcut for closing the action.
                if (self && self->m_waitingNext) self->m_nextButton->Submit();
            }));
    }
    if (const Status status = m_node->Rest().CurrentStatus(); status != Status::Select) {
        if (auto* root = m_menuButtonRoot.Get()) root->SetActive(false);
        // A resumed action shows its timeline again.
        PlayTimeline(status == Status::Rest ? k_restTimeline : k_enhanceTimeline);
        // Read before Resume, which adds the heal of a confirmed rest. With 40 HP and a heal of
        // 20, the closing text needs 40 as the old value and finds 60 in the map afterwards.
        const int before = m_map->HP();
        m_node->Resume();
        auto confirmed = ConfirmedTask(status, before);
        co_await confirmed;
    } else {
        UI::SelectableUIBase* submitted = nullptr;
        // The handler writes to a local by reference. The subscription is declared after that
        // local, so it is destroyed first and cannot write to a dead variable.
        auto submits = m_group->OnAnySubmitAsObservable().Subscribe([&submitted](UI::SelectableUIBase* ui) { submitted = ui; });
        while (self) {
            // Cleared on every round, so a submit left from the last round or raised while an
            // action ran is not taken for a new choice.
            submitted = nullptr;
            // The idle timeline runs from its start while the choice waits.
            PlayTimeline(k_idleTimeline);
            m_waitingChoice = true;
            m_inputGate->SetBlocksRaycasts(true);
            // The menu can be opened only while the choice waits.
            DungeonMenu::DungeonMenu::InputStart();
            // A vanished scene ends the wait too; without that condition the task would wait for a
            // submit that cannot come. After it no member may be touched until the handle has been
            // tested.
            co_await Engine::WaitUntil([&] { return !self || submitted != nullptr; });
            if (!self) co_return;
            // Menu, keys and pointer are shut off before the choice is acted on, so a further
            // press cannot start a second one.
            DungeonMenu::DungeonMenu::InputStop();
            m_waitingChoice = false;
            m_inputGate->SetBlocksRaycasts(false);
            SystemSE::Play(SystemSE::k_decision);
            co_await Engine::NextFrame();
            // Skipping has no timeline and no closing part: the move is submitted and the loop
            // left straight for the scene change.
            if (submitted == m_skipButton.Get()) {
                Run::RunSession::Game().Submit(Run::RunMove::Of(Run::RunMove::Kind::RestSkip));
                break;
            }
            StopTimelines();
            bool done = false;
            if (submitted == m_restButton.Get()) {
                auto rest = ExecuteRestTask();
                done = co_await rest;
            } else if (submitted == m_enhanceButton.Get()) {
                auto enhance = ExecuteEnhanceTask();
                done = co_await enhance;
                // Enhancing was given up or raised nothing. ExecuteEnhanceTask hid the choices, so
                // they are shown again with the focus back on enhance, and the loop waits anew.
                if (!done && self) {
                    m_menuButtonRoot->SetActive(true);
                    m_enhanceButton->Selected(false);
                }
            }
            if (done) break;
        }
    }
    if (!self) co_return;
    // Keeps the choices from being submitted while the wipe is covering the scene.
    m_group->DisableUIs();
    if (auto* manager = SceneManagement::SceneTransitionManager::Instance())
        manager->ChangeSceneWithWipe(Run::RunSession::Game().EndNode().sceneName,
                                     SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
}

// Carries out the rest and waits for the next button. Returns false, with no timeline or text, if
// the session refuses the move.
Engine::Task<bool> RestProc::ExecuteRestTask() {
    m_menuButtonRoot->SetActive(false);
    // The status is kept before the heal is added: a resume adds it once.
    const int before = m_map->HP();
    if (!Run::RunSession::Game().Submit(Run::RunMove::Of(Run::RunMove::Kind::RestHeal))) co_return false;
    PlayTimeline(k_restTimeline);
    SystemSE::Play("se_add_Rest");
    m_statusText->SetText(Engine::Format(UiText("UI_REST_HEALED"), before, m_map->HP()));
    auto next = WaitSubmitNextTask();
    co_await next;
    co_return true;
}

// Lets the menu's dialog raise cards, then reports them to the node. Unlike rest and skip, no move
// is submitted here, because the cards are already raised when the node hears of them. Each false
// result means the choice is still open.
Engine::Task<bool> RestProc::ExecuteEnhanceTask() {
    const Engine::Handle<RestProc> self(this);
    m_menuButtonRoot->SetActive(false);
    auto* menu = DungeonMenu::DungeonMenu::Find();
    if (!menu) {
        Engine::Log::Error("RestProc: no in-run menu to enhance the cards with");
        co_return false;
    }
    const Engine::Handle<DungeonMenu::DungeonMenu> menuHandle(menu);
    std::vector<UI::CardDataPtr> cards;
    // The list shares the deck's own card objects, so a level raised in the dialog is raised in
    // the deck as well.
    for (const auto& card : m_deck->CardDataList())
        if (Run::IsEnhanceable(card)) cards.push_back(card);
    auto open = menu->OpenCardEnhanceWindowTask(std::move(cards), true);
    co_await open;
    // Scene and menu can disappear independently of each other during the wait, so both handles
    // are tested before either is used.
    if (!self || !menuHandle) co_return false;
    PlayTimeline(k_enhanceTimeline);
    // The dialog raises the chosen cards by one level itself.
    auto enhance = menuHandle->CardEnhanceTask(m_node->Rest().Enhance().num, false, std::nullopt, true);
    const auto chosen = co_await enhance;
    if (!self || !chosen) co_return false;
    const std::vector<UI::CardDataPtr>& raised = *chosen;
    // None raised (the window closed) offers the choice again.
    if (!m_node->EnhanceRaised(raised) || !m_node->Ended()) co_return false;
    auto confirmed = ConfirmedTask(Status::CardEnhance, 0, raised);
    co_await confirmed;
    co_return true;
}

// The closing part: sound, result text, then the wait for the next button. hpBefore is read for a
// rest alone, so enhancing passes 0. The cards come by value because a resumed enhance adds the
// saved card to the list.
Engine::Task<> RestProc::ConfirmedTask(Status status, int hpBefore, std::vector<std::shared_ptr<Save::Parameter::CardData>> raised) {
    if (status == Status::Rest) {
        // Resumed after a confirmed rest: its heal was added on resuming.
        SystemSE::Play("se_add_Rest");
        m_statusText->SetText(Engine::Format(UiText("UI_REST_HEALED"), hpBefore, m_map->HP()));
    } else {
        SystemSE::Play("se_add_Upgrade");
        // Every raised card by its name; a resumed rest knows only the one its save holds.
        if (raised.empty() && m_map->UpgradeCardData()) raised.push_back(m_map->UpgradeCardData());
        const std::string text = Run::EnhancedText(raised, UiText("UI_REST_ENHANCED"));
        // With no card to name, the status line keeps the HP text from BuildView.
        if (!text.empty()) m_statusText->SetText(text);
    }
    auto next = WaitSubmitNextTask();
    co_await next;
}

// Shows the next button and returns once it is pressed or the scene is gone.
Engine::Task<> RestProc::WaitSubmitNextTask() {
    const Engine::Handle<RestProc> self(this);
    auto* next = m_nextButton.Get();
    next->GetNode().SetActive(true);
    next->Selected(false);
    bool pressed = false;
    // Subscribed before the flag and the gate let presses through, so the first press cannot be
    // missed.
    auto click = next->OnSubmit().Subscribe([&pressed](UI::SelectableUIBase*) { pressed = true; });
    m_waitingNext = true;
    m_inputGate->SetBlocksRaycasts(true);
    co_await Engine::WaitUntil([&] { return !self || pressed; });
    if (!self) co_return;
    // From here on the submit and cancel actions no longer reach the button, so one press closes
    // the part once.
    m_waitingNext = false;
    m_inputGate->SetBlocksRaycasts(false);
    SystemSE::Play(SystemSE::k_decision);
    next->GetNode().SetActive(false);
}

Engine::SceneNode* RestProc::Partner() const { return m_character ? &m_character->GetNode() : nullptr; }

// "Rest_Idle" is played as "Timeline/Rest_Idle". The name is recorded before the start, so
// m_playedTimelines tells what was asked for, not what was found. Without a partner nothing is
// recorded or played.
void RestProc::PlayTimeline(const char* name) {
    Engine::SceneNode* partner = Partner();
    if (!partner) return;
    m_playedTimelines.emplace_back(name);
    Sound::PlayStageTimelineTask(*partner, std::string("Timeline/") + name).Forget();
}

void RestProc::StopTimelines() {
    if (auto* partner = Partner()) Sound::StopStageTimelines(*partner);
}

void RegisterRestScene() {
    const std::string key = SceneManagement::SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Rest);
    // A scene that can already be located under this key takes precedence; the one built in code
    // is registered only when there is none.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneManagement::SceneName::k_Rest, [](Engine::Scene&) {
        Engine::SceneNode::Create("RestProc").AddComponent<RestProc>();
    });
}

}  // namespace Zelt::App::Rest
