/*
 * Runs the closet from building its scene to choosing the next one. The scope creates the model
 * and the presenter, whose StartTask fills the views and raises the initialised flag;
 * InputChainTask then waits for the scene's input and the tutorial before StartInput binds the
 * actions. Selecting a row moves the highlight, and submitting one changes the player record
 * through the model. Leaving stores a changed choice, writes the next scene into the shared result
 * and ends the scope; OnLifetimeScopeResult turns that result into the scene change.
 */
#include "home/closet/ClosetScreen.h"

#include <algorithm>

#include "app/boot/BootServices.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/WhenAll.h"
#include "engine/ui/Canvas.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"

namespace Zelt::App::Costume {

using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;
namespace Input = InputManagement;

namespace {

constexpr const char* k_seSelect = "se_sys_Select";
constexpr const char* k_seError = "se_sys_Error";
constexpr const char* k_seCancel = "se_sys_Cancel";
constexpr const char* k_seDecision = "se_sys_Decision01";

// A null costume gives empty IDs, so callers can pass on a failed lookup without testing it.
std::string CardOf(const ClosetModel::CostumePtr& costume) { return costume ? costume->AddCardID().Str() : std::string(); }
std::string CharmOf(const ClosetModel::CostumePtr& costume) { return costume ? costume->CharmID().Str() : std::string(); }

// A character without a glossary name is shown by its ID rather than as a blank tab.
std::string NameOf(const ClosetModel::CharacterPtr& chara) {
    if (!chara) return {};
    const std::string name = chara->Name().Str();
    return name.empty() ? chara->ID().Str() : name;
}

}  // namespace

// ---- the presenter ------------------------------------------------------------------------------

Task<> ClosetPresenter::StartTask() {
    // Copied before the first wait. After each co_await this local copy is checked before a member
    // is touched, because the presenter may have gone in the meantime.
    const Engine::CancellationToken alive = m_lifetime.Token();
    m_model->Setup();
    const ClosetMode mode = Mode();
    m_views.titles->SetupText(mode);
    co_await SetupViewTask(mode);
    if (alive.IsCancellationRequested()) co_return;
    if (m_services.setupSystemVoices) {
        // Repeated IDs are dropped while the order is kept, so that a character's voices are
        // requested once.
        std::vector<std::string> ids;
        for (const auto& id : Save::UserData::Instance().Player().Data()->PlayableCharacterIDList())
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        co_await m_services.setupSystemVoices(std::move(ids));
        if (alive.IsCancellationRequested()) co_return;
    }
    // The flag goes up before the input chain starts, and the chain is not awaited, so waiting for
    // input or a tutorial does not hold back initialisation.
    m_isInitialized = true;
    InputChainTask().Forget();
}

Task<> ClosetPresenter::InputChainTask() {
    // The token outlives the presenter: after each wait it says whether the presenter is still there.
    const Engine::CancellationToken alive = m_lifetime.Token();
    // StartTask drops this task, so nobody would see an exception from it; it is logged here
    // instead.
    try {
        if (m_services.waitInputStart) co_await m_services.waitInputStart();
        if (alive.IsCancellationRequested()) co_return;
        // The tutorial plays in costume mode only; nothing of the closet listens before it ends.
        if (Mode() == ClosetMode::Costume && m_services.runTutorial) co_await m_services.runTutorial(k_actionMapName);
        if (alive.IsCancellationRequested()) co_return;
        // Reached only after the waits above, which keeps the closet's own action map from being
        // switched in while a tutorial is still running.
        StartInput();
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

Task<> ClosetPresenter::SetupViewTask(ClosetMode mode) {
    const Engine::CancellationToken alive = m_lifetime.Token();
    // While this is false, OnSubmitPressed and the shoulder buttons do nothing, so they cannot act
    // on half-filled views.
    m_isSetupEnd = false;
    m_views.characterTab->SetActive(false);
    // The ring goes back to its first character before the tab's name is read from it below.
    m_model->ResetCostumeSet();
    if (m_views.guide) ShowClosetGuide(*m_views.guide, mode, m_model->IsCostumeSet());
    if (mode == ClosetMode::Costume) {
        m_views.characterTab->SetActive(m_model->IsCostumeSet());
        m_views.characterTab->SetNameText(NameOf(m_model->CurrentChara()));
        co_await SetupCostumeListTask();
    } else {
        co_await SetupCharacterListTask();
    }
    if (alive.IsCancellationRequested()) co_return;
    // Subscribed once the lists are filled, so nothing the rows raise during setup reaches
    // OnSubmit or OnSelect.
    m_compositeDisposable.Add(m_views.list->OnAnySubmitAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) { OnSubmit(ui); }));
    m_compositeDisposable.Add(m_views.list->OnSelectedAbilityUI().Subscribe([this](ClosetUIBase* const& row) { OnSelect(row); }));
    m_isSetupEnd = true;
}

Task<> ClosetPresenter::SetupCostumeListTask() {
    const auto equipped = m_model->GetEquipmentCostume();
    const auto& rows = m_model->CostumeList();
    // The parts are collected and awaited together, so setup takes as long as the slowest of them
    // rather than their sum.
    std::vector<Task<>> tasks;
    tasks.push_back(m_views.list->SetupCostumeTask(equipped ? equipped->ID().Str() : std::string(), rows));
    // An empty list has no first row to tell of and nothing to preview.
    if (!rows.empty()) {
        // The info panel describes the list's first row, while the preview wears the equipped
        // costume; the two are often different rows.
        auto first = Mst::MstMemoryManager::Costume()->FindByID(Mst::MstString::Borrow(rows.front().CostumeId));
        tasks.push_back(m_views.info->SetupTask(CardOf(first), CharmOf(first)));
        tasks.push_back(m_views.character->SetupTask(equipped));
    }
    co_await Engine::WhenAll(std::move(tasks));
}

Task<> ClosetPresenter::SetupCharacterListTask() {
    const std::string chara = m_model->PlayableCharacterID();
    std::vector<Task<>> tasks;
    tasks.push_back(m_views.list->SetupCharacterTask(chara, m_model->CharacterList()));
    // Here the info and the preview both follow the character currently chosen, not the first row.
    if (!m_model->CharacterList().empty()) {
        const auto costume = m_model->GetCharacterCostume(chara);
        tasks.push_back(m_views.info->SetupTask(CardOf(costume), CharmOf(costume)));
        tasks.push_back(m_views.character->SetupTask(costume));
    }
    co_await Engine::WhenAll(std::move(tasks));
}

void ClosetPresenter::StartInput() {
    // Plays ahead of the action map switch, so the greeting does not depend on the map being
    // there.
    if (Mode() == ClosetMode::Costume) PlayVoice(k_SceneInVoiceGroupID, m_model->PlayableCharacterID());
    auto* input = Input::InputSystemManager::Instance();
    std::optional<Input::InputActionGroup> actions;
    // Without the action map nothing is bound and m_isInputStarted stays as it was.
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, actions) || !actions) {
        Engine::Log::Warning("Closetのアクションマップが定義されていません。");
        return;
    }
    m_isInputStarted = true;
    using Input::InputActionExtensions::OnStarted;
    auto* group = m_views.list->Group();
    // Directional selection needs both the action and the list's group; the other bindings do not
    // depend on this one.
    if (auto* select = actions->Select(); select && group)
        m_compositeDisposable.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group));
    if (auto* submit = actions->Submit())
        m_compositeDisposable.Add(OnStarted(*submit, [this] { OnSubmitPressed(); }));
    // Presses after the first are dropped here while the screen is leaving. OnCancelButtonTask
    // guards itself as well, since it sets the flag.
    m_compositeDisposable.Add(actions->CancelOnStarted([this] {
        if (!m_isLeaving) OnCancelButtonTask().Forget();
    }));
    // Makes a handler for one direction. It acts only in costume mode, with a costume set worn and
    // no setup or preview change under way, so presses during a load are ignored rather than
    // queued.
    auto shoulder = [this](int offset) {
        return [this, offset] {
            if (Mode() == ClosetMode::Costume && m_model->IsCostumeSet() && m_isSetupEnd) ChangeCharacterTask(offset).Forget();
        };
    };
    if (auto* right = actions->RightShoulder()) m_compositeDisposable.Add(OnStarted(*right, shoulder(1)));
    if (auto* left = actions->LeftShoulder()) m_compositeDisposable.Add(OnStarted(*left, shoulder(-1)));
    m_compositeDisposable.Add(m_views.characterTab->OnClickRightButtonAsObservable().Subscribe(
        [this](UI::SelectableUIBase* const&) { ChangeCharacterTask(1).Forget(); }));
    m_compositeDisposable.Add(m_views.characterTab->OnClickLeftButtonAsObservable().Subscribe(
        [this](UI::SelectableUIBase* const&) { ChangeCharacterTask(-1).Forget(); }));
    // The two conditions exclude each other, so one stick position never does both. (0.3, -0.8)
    // scrolls by -0.8 and (0.8, 0.3) turns the preview; an exact diagonal such as (0.5, 0.5)
    // counts as vertical.
    if (auto* operation = actions->CharaOperation()) {
        // Mostly vertical: the list scrolls; mostly horizontal: the preview turns.
        auto vertical = Input::InputActionExtensions::OnReadValueAsObservable<Engine::Vector2>(
                            *operation, [](const Engine::Vector2& v) { return std::abs(v.x) <= std::abs(v.y); })
                            .Select([](const Engine::Vector2& v) { return v.y; });
        m_compositeDisposable.Add(m_views.list->Scroll(vertical));
        m_compositeDisposable.Add(Input::InputActionExtensions::OnRepeatReadValueAsObservable<Engine::Vector2>(
                                      *operation, [](const Engine::Vector2& v) { return std::abs(v.x) > std::abs(v.y); }, 0.0f)
                                      .Subscribe([this](const Engine::Vector2& v) { m_views.character->Operation(v); }));
    }
    // The lambda keeps a pointer to the action and reads its value at each event, so the action
    // has to outlive the subscription.
    if (auto* mouse = actions->CharaOperationMouse())
        m_compositeDisposable.Add(Input::InputActionExtensions::OnPerformed(
            *mouse, [this, mouse] { OnMouseDragPerformed(mouse->ReadValue<Engine::Vector2>()); }));
}

void ClosetPresenter::OnSubmitPressed() {
    if (!m_isSetupEnd) return;
    // The group works out which widget is meant; the subscription made in SetupViewTask passes the
    // list's submits to OnSubmit.
    if (auto* group = m_views.list->Group()) group->Submit();
}

void ClosetPresenter::OnMouseDragPerformed(Engine::Vector2 drag) {
    // Only a drag that began on the preview turns it.
    if (m_views.operationArea && m_views.operationArea->IsClickArea()) OnMouseDrag(drag);
}

void ClosetPresenter::OnSelect(ClosetUIBase* row) {
    // The row already selected is skipped, which avoids setting up the same info twice.
    if (!row || row == m_views.list->SelectCostumeUI()) return;
    m_views.list->SelectChanged(*row);
    // Only costume rows update the info on selection. For a character the info waits until
    // OnSubmit has made the choice.
    if (auto* costume = dynamic_cast<CostumeUI*>(row))
        m_views.info->SetupTask(CardOf(costume->MstCostume), CharmOf(costume->MstCostume)).Forget();
}

void ClosetPresenter::OnSubmit(UI::SelectableUIBase* widget) {
    // The widget's type decides the branch; a widget that is neither a costume nor a character row
    // is ignored.
    if (auto* costume = dynamic_cast<CostumeUI*>(widget)) {
        m_views.list->SelectChanged(*costume);
        const std::string id = costume->GetMasterID();
        // The ownership test comes first, so a locked costume never reaches ChangeCostume. A
        // costume already worn makes ChangeCostume return false and gets the same error sound.
        if (!m_model->IsUnlockedCostume(id) || !m_model->ChangeCostume(id)) {
            PlaySE(k_seError);
            return;
        }
        PlaySE(k_changeClothSE);
        PlayVoice(k_ChangeCostumeVoiceGroupID, m_model->PlayableCharacterID());
        // Tab, guide and name are read only after ChangeCostume, as IsCostumeSet looks at the worn
        // costume. The ring was reset there too, so the name is that of its first character.
        m_views.characterTab->SetActive(m_model->IsCostumeSet());
        if (m_views.guide) ShowClosetGuide(*m_views.guide, ClosetMode::Costume, m_model->IsCostumeSet());
        m_views.characterTab->SetNameText(NameOf(m_model->CurrentChara()));
        m_views.list->ChangeCostume();
        m_views.character->SetupTask(costume->MstCostume).Forget();
        return;
    }
    if (auto* chara = dynamic_cast<CharacterUI*>(widget)) {
        m_views.list->SelectChanged(*chara);
        const std::string id = chara->GetMasterID();
        // False means that this character is already the chosen one.
        if (!m_model->ChangeChara(id)) {
            PlaySE(k_seError);
            return;
        }
        PlaySE(k_seDecision);
        // Stops a voice still playing from the previous choice before the new character speaks.
        if (m_services.stopVoice) m_services.stopVoice();
        PlayVoice(k_ChangePlayableVoiceGroupID, id);
        const auto costume = m_model->GetCharacterCostume(id);
        m_views.list->ChangeCostume();
        m_views.character->SetupTask(costume).Forget();
        // OnSelect leaves the info alone for characters, so it is brought up to date here together
        // with the preview.
        m_views.info->SetupTask(CardOf(costume), CharmOf(costume)).Forget();
    }
}

Task<> ClosetPresenter::ChangeCharacterTask(int offset) {
    const Engine::CancellationToken alive = m_lifetime.Token();
    PlaySE(k_seSelect);
    // Blocks further shoulder presses and submits until the new preview stands; both paths below
    // end by lifting it.
    m_isSetupEnd = false;
    m_model->ChangeCostumeSetCharacter(offset);
    // The name changes at once, before the model has loaded.
    m_views.characterTab->SetNameText(NameOf(m_model->CurrentChara()));
    const auto set = m_model->GetCurrentCharaCostumeSetData();
    ClosetModel::CostumePtr costume;
    if (set) {
        // The set row has the prefab and animator for this character, but the entry animation
        // comes from a costume row: the first in the table that belongs to the same set.
        for (const auto& row : Mst::MstMemoryManager::Costume()->Records()) {
            if (row->CostumeSetID() == set->GroupID()) {
                costume = row;
                break;
            }
        }
    }
    if (set && costume) {
        co_await m_views.character->SetupTask(set->Prefab().Str(), set->Animator().Str(), costume->InAnime().Str());
        if (alive.IsCancellationRequested()) co_return;
    } else {
        // The set does not dress this character: an empty stand under its name rather than the one
        // before it, and input goes on.
        ZELT_LOG_WARNING("Closet: the costume set has no model for [" + NameOf(m_model->CurrentChara()) + "]");
        co_await m_views.character->SetupTask(ClosetModel::CostumePtr{});
        if (alive.IsCancellationRequested()) co_return;
    }
    m_isSetupEnd = true;
}

void ClosetPresenter::OnMouseDrag(Engine::Vector2 drag) {
    // Brings a drag to the base resolution, so the same share of the screen turns the preview
    // equally far at any height. On a screen twice the base height the scale is 2 and a drag of 30
    // counts as 15. A height of zero gives scale 1 instead of a division by zero, and so does a
    // missing screenHeight service.
    const float height = m_services.screenHeight ? m_services.screenHeight() : k_baseResolutionV;
    const float scale = height > 0.0f ? height / k_baseResolutionV : 1.0f;
    m_views.character->Operation({drag.x / scale, drag.y / scale});
}

Task<> ClosetPresenter::OnCancelButtonTask() {
    const Engine::CancellationToken alive = m_lifetime.Token();
    // Set before the first wait, so a second press while the dialog is open returns at once.
    if (std::exchange(m_isLeaving, true)) co_return;
    PlaySE(k_seCancel);
    // Nothing is written when both choices equal those at Setup, and the dialog is then not shown
    // either.
    if (m_model->IsChangeSetting()) {
        // The dialog appears only while a dungeon is in progress, and the save waits until it has
        // been closed.
        if (m_services.isDungeonInProgress && m_services.isDungeonInProgress() && m_services.openDialog)
            co_await m_services.openDialog(k_interruptionDialog);
        if (alive.IsCancellationRequested()) co_return;
        m_model->SaveCostume();
    }
    // The result must be complete before the scope ends, as OnLifetimeScopeResult takes the next
    // scene and its arguments from it.
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetFirstOpenWindowType(m_args.IsFromChallengePreparation ? SceneManagement::FirstOpenWindowTypeInHomeScene::ChallengePreparation
                                                                   : SceneManagement::FirstOpenWindowTypeInHomeScene::None);
    home->SetPrevSceneName(SceneName::k_Closet);
    m_result->NextSceneName = SceneName::k_Home;
    m_result->NextSceneArgs = std::move(home);
    // Bindings and widgets are shut off first, so no input reaches the closet while its scope is
    // being ended.
    m_compositeDisposable.Dispose();
    if (auto* group = m_views.list->Group()) group->DisableUIs();
    // Comes last, because ending the scope may destroy the presenter; no member is touched
    // afterwards.
    if (m_endLifetimeScope) m_endLifetimeScope();
}

// ---- the scope and the proc ---------------------------------------------------------------------

namespace {

// Ties the presenter to the scope: the container starts it through Initialize and reads its
// progress through IsInitialized. The destructor calls Dispose itself, so the presenter is shut
// down even if something else still shares it.
class ClosetPresenterEntry : public Engine::IEntryPoint, public IZeltLifetimeScopeInitializedFlag {
public:
    explicit ClosetPresenterEntry(std::shared_ptr<ClosetPresenter> presenter) : m_presenter(std::move(presenter)) {}
    ~ClosetPresenterEntry() override { m_presenter->Dispose(); }
    void Initialize() override { m_presenter->Start(); }
    bool IsInitialized() const override { return m_presenter->IsInitialized(); }

private:
    std::shared_ptr<ClosetPresenter> m_presenter;
};

}  // namespace

// Connects the presenter to the running game's sound, tutorial, dialog, save and screen. Keeping
// these as functions leaves the presenter free of the singletons, and it skips several of them
// when they are unset.
ClosetServices GameClosetServices(Engine::SceneNode& owner) {
    ClosetServices services;
    services.playSE = [](const std::string& cue) { Sound::SystemSE::Play(cue); };
    services.playVoiceForMaster = [](const std::string& group, const std::string& tag) {
        Sound::SystemVoice::PlayForMasterTask(group, tag, {}, false, {}).Forget();
    };
    services.stopVoice = [] { Sound::SystemVoice::Stop(); };
    // The lambda below may run after the owner has gone, so it holds a handle rather than a
    // reference.
    Engine::Handle<Engine::SceneNode> node(&owner);
    services.setupSystemVoices = [node](std::vector<std::string> ids) { return AddSystemVoicesTask(node, std::move(ids)); };
    services.waitInputStart = []() -> Task<> {
        // Without a transition manager there is nothing to wait for, and the task completes at
        // once.
        if (auto* manager = SceneTransitionManager::Instance()) co_await manager->WaitInputStartTask();
    };
    services.runTutorial = [](std::string key) { return SceneManagement::SceneShellServices::RunTutorialTask(std::move(key)); };
    services.openDialog = [](std::string key) -> Task<> {
        co_await Dialog::DialogManager::GetSystemDialog(key).WaitClickTask(true, true, 0);
    };
    services.isDungeonInProgress = [] {
        auto map = Save::UserData::Instance().Map().Data();
        // A map record with a current mission ID counts as a dungeon in progress; no record or an
        // empty ID does not.
        return map && !map->CurrentMissionID().empty();
    };
    services.screenHeight = [] { return static_cast<float>(Engine::Screen::Height()); };
    return services;
}

void ClosetLifetimeScope::ConfigureImpl(Engine::ContainerBuilder& builder) {
    // A single instance per container, so whatever resolves the model shares the same lists and
    // ring position.
    builder.Register<ClosetModel>(Engine::Reuse::Singleton, [](const Engine::Resolver&) {
        auto model = std::make_shared<ClosetModel>();
        model->SetOnCostumeChanged([] { Progress::RaiseCostumeChanged(); });
        return model;
    });
    // Copied into a local so that the entry's lambda carries its own arguments; for the views and
    // EndLifetimeScope it still relies on this scope being alive.
    auto args = m_lifetimeScopeArgs;
    builder.RegisterEntry<ClosetPresenterEntry>([this, args](const Engine::Resolver& resolver) {
        auto presenter = std::make_shared<ClosetPresenter>([this] { EndLifetimeScope(); }, resolver.Resolve<ClosetLifetimeScopeResult>(),
                                                           m_views, resolver.Resolve<ClosetModel>(), GameClosetServices(GetNode()), args);
        return std::make_shared<ClosetPresenterEntry>(std::move(presenter));
    }).As<IZeltLifetimeScopeInitializedFlag>();
}

ClosetLifetimeScopeArgs ClosetProc::CreateLifetimeScopeArgs() {
    ClosetLifetimeScopeArgs args;
    // Arguments of another type, or none, leave the defaults, and cancelling then opens no
    // particular window at home.
    if (auto closet = std::dynamic_pointer_cast<SceneManagement::ClosetArgs>(GetArgs()))
        args.IsFromChallengePreparation = closet->IsFromChallengePreparation();
    return args;
}

void ClosetProc::OnLifetimeScopeResult(std::shared_ptr<ClosetLifetimeScopeResult> result) {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager || !result) return;
    // Plain home arguments go in first and the result's own after them. OnCancelButtonTask names
    // Home as the next scene, so in the reverse order the plain ones would come last.
    manager->Args().Set(SceneName::k_Home, std::make_shared<SceneManagement::HomeArgs>());
    manager->Args().Set(result->NextSceneName, result->NextSceneArgs);
    manager->ChangeSceneWithWipe(result->NextSceneName, SceneTransitionManager::k_defaultWipeAddress);
}

namespace {

// Creates the scene's nodes in code: the camera, the canvas with the views under the scope's node,
// and the dialog manager beside it.
void BuildClosetScene() {
    auto& root = Engine::SceneNode::Create("ClosetProc");
    {
        auto& camera = Engine::SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Engine::Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
    }
    auto& scopeNode = Engine::SceneNode::Create("ClosetLifetimeScope", &root);
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Canvas", &scopeNode));
    canvas.AddComponent<Engine::Ui::Canvas>();
    const ClosetViews views = BuildClosetViews(canvas);
    Dialog::DialogTemplates::BuildDialogManager(Engine::SceneNode::CreateUi("DialogManager", &root));
    auto& scope = scopeNode.AddComponent<ClosetLifetimeScope>();
    // The scope gets its views before ClosetProc gets the scope, because ConfigureImpl hands
    // m_views on to the presenter.
    scope.SetViews(views);
    root.AddComponent<ClosetProc>().SetLifetimeScope(&scope);
}

}  // namespace

void RegisterClosetScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Closet);
    // A scene already found under this key is kept, and the one built in code is registered only
    // when there is none.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Closet, [](Engine::Scene&) { BuildClosetScene(); });
}

}  // namespace Zelt::App::Costume
