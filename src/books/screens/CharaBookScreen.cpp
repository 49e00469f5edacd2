/*
 * Builds and runs the character book: a grid of icons, a stage showing the focused character's
 * model, and a profile beside it. The presenter fills the grid, loads voice packs, subscribes to
 * the icon group and binds input last. Focusing an icon sends its data to both the profile and the
 * stage, where the model loads asynchronously and a newer selection cancels the older load.
 * Submitting an icon plays a random action of the model on the stage, while stick and drag input
 * turn it. Views are held through handles that are tested before use, because a view can be gone
 * when a callback or a resumed task runs.
 */
#include "books/screens/CharaBookScreen.h"

#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "master/records/CharaBookAction.h"
#include "master/records/MstMemoryManager.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/scroll/ScrollAreaExtensions.h"
#include "ui/scroll/SelectableScrollItemUpdater.h"

namespace Zelt::App::Book {

using InputManagement::KeyGuide;
using Key = InputManagement::HintKey;

using Engine::SceneNode;
using Engine::Task;
using SceneManagement::SceneName;
using Sound::SystemSE;
using UI::TemplateLayout::MakeLabel;
using UI::TemplateLayout::MakePanel;
using UI::TemplateLayout::Place;
namespace Input = InputManagement;

namespace {

// Gives null both when the table is absent and when it has no row for the id, so callers test the
// result before reading it.
std::shared_ptr<const Mst::Class::CharaBook> RowOf(const std::string& id) {
    const auto table = Mst::MstMemoryManager::CharaBook();
    return table ? table->FindByID(Mst::MstString::Borrow(id)) : nullptr;
}

// Size of the model's rectangle before the row's scale is applied: a scale of 1.2 shows it at 504
// by 672.
constexpr Engine::Vector2 k_modelSize{420.0f, 560.0f};

}  // namespace

// ---- icons --------------------------------------------------------------------------------------

void CharaIconUI::Setup(BookCharaData data) {
    // Stored first, because the lines below read the member and the presenter later takes the same
    // data back from the focused icon.
    m_data = std::move(data);
    ShowState(m_data.IsUnlocked ? 2 : 0);
    const auto row = RowOf(m_data.BookCharaID);
    // An unlocked entry whose row cannot be found is captioned like a locked one, so the row is
    // not read when it is null.
    SetCaption(m_data.IsUnlocked && row ? std::string(row->Name().View()) : std::string("？？？"));
    // Not awaited, so the tile is usable before its picture arrives. A locked entry passes an
    // empty path instead of its icon's.
    LoadPictureTask(m_data.IsUnlocked && row ? row->Icon().Str() : std::string()).Forget();
}

void CharaIconListView::SetParts(BookGridArea area, UI::SelectableUIGroup* group) {
    m_area = area;
    m_group = group;
}

// Rebuilds the tiles to match the entry count, then fills them by position, so tile i shows entry
// i. The tiles must exist before the loop indexes them.
void CharaIconListView::Setup(std::vector<BookCharaData> entries) {
    const int count = static_cast<int>(entries.size());
    RebuildGrid(m_area, m_group.Get(), m_entries, count, "CharaIconUI", CharmGridLinks(count, m_area.columns));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto* ui = m_entries[i].Get()) ui->Setup(entries[i]);
    // The first tile counts as the selection until the presenter reports another; with no entries
    // the selection is null, which StartTask checks before using it.
    m_selectChara = m_entries.empty() ? nullptr : m_entries.front().Get();
}

// ---- the profile --------------------------------------------------------------------------------

void CharaDetailView::SetParts(const Parts& parts) {
    m_root = parts.root;
    m_name = parts.name;
    m_description = parts.description;
    m_cvName = parts.cvName;
    m_birthday = parts.birthday;
    m_category = parts.category;
    m_cvRoot = parts.cvRoot;
    m_birthdayRoot = parts.birthdayRoot;
    m_categoryRoot = parts.categoryRoot;
}

// Shows the profile of an unlocked entry and hides the whole panel for a locked one. The texts are
// left as they were while hidden and are written again at the next unlocked entry.
void CharaDetailView::Setup(const BookCharaData& data) {
    if (auto* root = m_root.Get()) root->SetActive(data.IsUnlocked);
    if (!data.IsUnlocked) return;
    const auto row = RowOf(data.BookCharaID);
    if (!row) return;
    // Writes an optional value and switches its whole row by it: an empty birthday hides the row
    // together with its label, so no label stands without a value.
    auto line = [](const Engine::Handle<Engine::Ui::Text>& text, const Engine::Handle<SceneNode>& root, const std::string& value) {
        if (auto* t = text.Get()) t->SetText(value);
        if (auto* r = root.Get()) r->SetActive(!value.empty());
    };
    if (auto* t = m_name.Get()) t->SetText(std::string(row->Name().View()));
    if (auto* t = m_description.Get()) t->SetText(std::string(row->Text().View()));
    line(m_cvName, m_cvRoot, std::string(row->CVName().View()));
    line(m_birthday, m_birthdayRoot, row->Birthday().Str());
    line(m_category, m_categoryRoot, std::string(row->CategoryName().View()));
}

// These queries read the node's own active flag, not its parents', and give false when the handle
// is empty.
bool CharaDetailView::IsShown() const { return m_root && m_root->ActiveSelf(); }
std::string CharaDetailView::NameText() const { return m_name ? m_name->GetText() : std::string(); }
bool CharaDetailView::IsCVShown() const { return m_cvRoot && m_cvRoot->ActiveSelf(); }
bool CharaDetailView::IsBirthdayShown() const { return m_birthdayRoot && m_birthdayRoot->ActiveSelf(); }
bool CharaDetailView::IsCategoryShown() const { return m_categoryRoot && m_categoryRoot->ActiveSelf(); }

// ---- the stage ----------------------------------------------------------------------------------

void BookCharacterView::SetParts(SceneNode* stage, SceneNode* charaCamera, SceneNode* charaLight, Engine::Ui::Text* action) {
    m_stage = stage;
    m_charaCamera = charaCamera;
    m_charaLight = charaLight;
    m_action = action;
}

// Cancels a load still running, so that SetupTask does not go on working for a view that is being
// removed.
void BookCharacterView::OnDestroy() {
    if (m_cts) m_cts->Cancel();
    m_cts.reset();
}

// Swaps the model on the stage. The new instance is loaded hidden while the previous one stays
// visible, and the two change places after the last wait. Every wait is followed by checks that
// the view still exists and that this load has not been cancelled.
Task<> BookCharacterView::SetupTask(BookCharaData data) {
    // Only the newest selection's load may show its model: each new one cancels the one before.
    if (m_cts) m_cts->Cancel();
    m_cts.reset();
    // While this is set, Operation and DoAction do nothing, so input cannot turn or play the
    // outgoing model.
    m_isLoading = true;
    m_isUnlocked = data.IsUnlocked;
    // A locked entry has nothing to load, so the stage is emptied at once, without waiting.
    if (!data.IsUnlocked) {
        if (auto* previous = m_characterInstance.Get()) Engine::Destroy(*previous);
        m_characterInstance = nullptr;
        m_shownID.clear();
        m_isLoading = false;
        co_return;
    }
    // The local shared pointer keeps this call's source alive after a newer call has replaced the
    // member, and lets the end of the load tell whether the member is still its own.
    auto cts = std::make_shared<Engine::CancellationTokenSource>();
    m_cts = cts;
    const Engine::CancellationToken ct = cts->Token();
    const auto row = RowOf(data.BookCharaID);
    SceneNode* stage = m_stage.Get();
    if (!row || !stage) {
        m_isLoading = false;
        co_return;
    }
    // The instance is made hidden and only shown once its picture has loaded and it is still wanted.
    auto& instance = Place(SceneNode::CreateUi("Character", stage), {0, 0}, k_modelSize);
    auto& image = instance.AddComponent<Engine::Ui::Image>();
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    instance.SetActive(false);
    ++m_modelsMade;
    // Both the instance and the view can be destroyed during the waits, so from here on they are
    // reached through handles rather than the reference and the this pointer.
    Engine::Handle<SceneNode> handle(&instance);
    Engine::Handle<BookCharacterView> self(this);
    bool failed = false;
    try {
        if (m_modelLoad) {
            // Copied to a local, so the callable outlives the wait even if the member is changed
            // or destroyed meanwhile.
            ModelLoad load = m_modelLoad;
            Task<> task = load(image, row->Model().Str(), ct);
            co_await std::move(task);
        } else {
            Task<> task = UI::ImageExtensions::LoadSpriteTask(image, row->Model().Str(), ct);
            co_await std::move(task);
        }
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation is only noted here; the clean-up happens below, after the check that the
        // view still exists.
        failed = true;
    }
    // Must come before any member is read. The unfinished instance needs no clean-up here: it is a
    // child of the stage, the node that carries this view.
    if (!self) co_return;
    // A cancelled load removes just its own instance. It leaves the loading flag alone, because
    // the call that replaced it may have set the flag for its own load.
    if (failed || ct.IsCancellationRequested()) {
        if (auto* node = handle.Get()) Engine::Destroy(*node);
        co_return;
    }
    Engine::FrameWait next = Engine::NextFrame(DestroyToken());
    co_await std::move(next);
    if (!self) co_return;
    // Tested again because another icon can be focused during the frame just waited.
    if (ct.IsCancellationRequested()) {
        if (auto* node = handle.Get()) Engine::Destroy(*node);
        co_return;
    }
    if (m_cts == cts) m_cts.reset();
    // The old model goes only now, so moving between two unlocked entries does not leave the stage
    // empty during the load.
    if (auto* previous = m_characterInstance.Get()) Engine::Destroy(*previous);
    m_characterInstance = handle;
    m_shownID = data.BookCharaID;
    m_actionGroup = row->ActionGroup().Str();
    if (auto* node = handle.Get()) {
        node->SetActive(true);
        // A model without a picture shows nothing rather than a white card.
        if (auto* picture = node->GetComponent<Engine::Ui::Image>())
            picture->SetColor(picture->Sprite().empty() ? Engine::Color{1, 1, 1, 0} : Engine::Color{1, 1, 1, 1});
        // A scale of zero or less in the row would make the model vanish or flip, so it falls back
        // to 1.
        const float scale = row->Scale() > 0.0f ? row->Scale() : 1.0f;
        node->GetTransform().SetLocalScale({scale, scale, 1});
        node->GetRectTransform()->SetAnchoredPosition({0, row->PosY()});
    }
    // Each new model starts facing front, whatever the turn of the one before. ApplyRig then
    // writes the zero angle to the pivots and the model.
    m_rigAngle = 0.0f;
    if (auto* camera = m_charaCamera.Get()) camera->GetTransform().SetLocalPosition({0, 0, 0});
    if (auto* light = m_charaLight.Get()) light->GetTransform().SetLocalPosition({0, 0, 0});
    ApplyRig();
    if (auto* action = m_action.Get()) action->SetText("");
    m_isLoading = false;
}

void BookCharacterView::Operation(float x, float y) {
    (void)y;
    if (!m_isUnlocked || m_isLoading) return;
    // Input is a rate, scaled by frame time: with a speed of 100, x = 0.5 over a 0.02 second frame
    // adds 1 degree.
    m_rigAngle += x * Engine::Time::DeltaTime() * m_rotateSpeed;
    ApplyRig();
}

// Sets rotations from the stored angle instead of adding to the current ones, so repeated calls do
// not accumulate. At an angle of 30 the pivots stand at 30 and the model at -30.
void BookCharacterView::ApplyRig() {
    const auto rig = Engine::Quaternion::Euler(0.0f, m_rigAngle, 0.0f);
    if (auto* camera = m_charaCamera.Get()) camera->GetTransform().SetLocalRotation(rig);
    if (auto* light = m_charaLight.Get()) light->GetTransform().SetLocalRotation(rig);
    // The pivots circle the model: seen through them, the flat model turns the other way.
    if (auto* model = m_characterInstance.Get()) model->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0.0f, -m_rigAngle, 0.0f));
}

// Plays one random action from the rows that share the model's action group, which SetupTask
// stored. Either callback may be empty, and then its sound is skipped.
void BookCharacterView::DoAction(const std::function<void(const std::string&)>& playSE,
                                 const std::function<void(const std::string&)>& playVoice) {
    if (!m_isUnlocked || m_isLoading) return;
    // Played before the rows are looked up, so the press is answered even when the character has
    // no actions.
    if (playSE) playSE(SystemSE::k_decision);
    const auto table = Mst::MstMemoryManager::CharaBookAction();
    if (!table) return;
    std::vector<std::shared_ptr<const Mst::Class::CharaBookAction>> rows;
    for (const auto& row : table->Records())
        if (row && row->GroupID().View() == m_actionGroup) rows.push_back(row);
    if (rows.empty()) return;
    // A generator set on the view takes precedence; otherwise the cosmetic stream is used.
    Engine::IGameRandom& random = m_random ? *m_random : Engine::Random::Stream(Engine::RandomStream::Cosmetics);
    // Relies on Range leaving out its upper bound: with 3 rows the index is 0, 1 or 2. The empty
    // case has already returned above.
    const auto& action = rows[static_cast<std::size_t>(random.Range(0, static_cast<int>(rows.size())))];
    m_lastAction = action->Anime().Str();
    // The flat model has no clips of its own: the state is kept for its animator, the screen shows no name.
    if (!action->Voice().IsEmpty() && playVoice) playVoice(action->Voice().Str());
    if (!action->SE().IsEmpty() && playSE) playSE(action->SE().Str());
}

// ---- the builder --------------------------------------------------------------------------------

CharaBookViews BuildCharaBookViews(SceneNode& canvas) {
    CharaBookViews views;
    BookGridArea area = MakeGridArea("CharaIconList", canvas, {-700, -40}, {500, 860}, {140, 170}, {14, 14}, 3);
    auto& listNode = SceneNode::CreateUi("CharaIconListView", &canvas);
    auto& group = listNode.AddComponent<UI::SelectableUIGroup>();
    views.list = &listNode.AddComponent<CharaIconListView>();
    views.list->SetParts(area, &group);

    // The stage in the middle: the pointer area behind it takes the drags.
    auto& areaNode = Place(SceneNode::CreateUi("CharacterOperationArea", &canvas), {-40, -20}, {700, 820});
    areaNode.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color{0.09f, 0.1f, 0.15f, 1.0f});
    views.operationArea = &areaNode.AddComponent<Common::Character::CharacterOperationAreaView>();
    auto& stage = Place(SceneNode::CreateUi("Stage", &areaNode), {0, 0}, {700, 820});
    auto& camera = SceneNode::CreateUi("CharaCamera", &stage);
    auto& light = SceneNode::CreateUi("CharaLight", &stage);
    auto& action = MakeLabel("Action", areaNode, "", {0, -370}, {660, 50}, 30);
    // The view sits on the stage node itself, and the models it creates become children of that
    // node, beside the two pivots.
    views.character = &stage.AddComponent<BookCharacterView>();
    views.character->SetParts(&stage, &camera, &light, &action);

    // The profile on the right.
    auto& root = Place(SceneNode::CreateUi("CharaDetailView", &canvas), {650, -20}, {560, 820});
    MakePanel("Back", root, {0, 0}, {560, 820}, k_panelColor);
    CharaDetailView::Parts parts;
    parts.root = &root;
    parts.name = &MakeLabel("Name", root, "", {0, 350}, {520, 60}, 42);
    parts.description = &MakeLabel("Description", root, "", {0, 180}, {520, 240}, 28, Engine::Ui::TextAnchor::UpperLeft);
    // Makes one label and value row and hands its text and node back through the references, which
    // point into parts. Measured from the row's centre, the label spans -260 to -80 and the value
    // -80 to 260, filling the width of 520.
    auto lineOf = [&root](const char* name, const std::string& label, float y, Engine::Ui::Text*& text, SceneNode*& lineRoot) {
        auto& node = Place(SceneNode::CreateUi(name, &root), {0, y}, {520, 50});
        MakeLabel("Label", node, label, {-170, 0}, {180, 50}, 26, Engine::Ui::TextAnchor::MiddleLeft);
        text = &MakeLabel("Value", node, "", {90, 0}, {340, 50}, 28, Engine::Ui::TextAnchor::MiddleLeft);
        lineRoot = &node;
    };
    lineOf("CV", UIText("BOOK_CHARA_CV"), -60, parts.cvName, parts.cvRoot);
    lineOf("Birthday", UIText("BOOK_CHARA_BIRTHDAY"), -120, parts.birthday, parts.birthdayRoot);
    lineOf("Category", UIText("BOOK_CHARA_CATEGORY"), -180, parts.category, parts.categoryRoot);
    views.detail = &root.AddComponent<CharaDetailView>();
    // Comes after the lineOf calls, since SetParts copies the pointers they fill in.
    views.detail->SetParts(parts);
    return views;
}

// ---- the presenter ------------------------------------------------------------------------------

CharaBookPresenter::CharaBookPresenter(CharaBookViews views, BookServices services)
    : BookPresenterBase(std::move(services)), m_list(views.list), m_detail(views.detail), m_character(views.character),
      m_area(views.operationArea) {}

// OnCancelButton also hands Dispose on as a callback, so Dispose has to tolerate being called more
// than once.
CharaBookPresenter::~CharaBookPresenter() { Dispose(); }

Task<> CharaBookPresenter::StartTask() {
    // This copy of the flag outlives the presenter, so it can still be read after the wait, when
    // the members may be gone.
    std::shared_ptr<bool> alive = m_alive;
    auto entries = m_model.GetCharaData();
    if (auto* list = m_list.Get()) list->Setup(entries);
    // The battle voices of the unlocked entries, for the actions.
    if (auto* character = m_character.Get(); character && m_services.loadVoicePacks) {
        std::vector<std::string> packs;
        // Locked entries and those without a voice tag add no pack.
        for (const auto& entry : entries)
            if (entry.IsUnlocked && !entry.VoiceTag.empty()) packs.push_back(BattleVoicePack(entry.VoiceTag));
        Task<> voices = m_services.loadVoicePacks(character->GetNode(), std::move(packs));
        co_await std::move(voices);
        if (!*alive) co_return;
    }
    if (auto* list = m_list.Get(); list && list->SelectableUIGroup()) {
        auto* group = list->SelectableUIGroup();
        Engine::Handle<BookCharacterView> character = m_character;
        m_compositeDisposable.Add(group->OnAnySubmitAsObservable().Subscribe([this, character](UI::SelectableUIBase* const&) {
            if (auto* view = character.Get()) view->DoAction(m_services.playSE, m_services.playVoiceID);
        }));
        m_compositeDisposable.Add(group->OnAnySelectedAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) { OnSelect(ui); }));
        // Runs after both subscriptions, so a selection it reports is not missed.
        group->FirstSelected();
        // Fills the profile and stage directly, whether or not the stream has reported the first
        // icon. If both happen, the second SetupTask cancels the first load.
        if (auto* first = list->SelectChara()) OnSelect(first);
    }
    Task<> input = FinishStartTask([this] { StartInput(); });
    co_await std::move(input);
}

// Binds the input once the views are ready. Without the action map nothing is bound; without a
// group or a scroll area, just the bindings that need them are left out.
void CharaBookPresenter::StartInput() {
    auto actions = SwitchActionMap(k_actionMapName, "Book");
    if (!actions) return;
    namespace Ext = Input::InputActionExtensions;
    using Pred = Input::InputPredicateUtility;
    auto* list = m_list.Get();
    auto* group = list ? list->SelectableUIGroup() : nullptr;
    // The stick's vertical part scrolls the icons, not the scroll action: bound below with the turning.
    BindGridInput(m_compositeDisposable, *actions, group, nullptr);
    if (group && list->ScrollArea())
        m_compositeDisposable.Add(UI::SelectableScrollItemUpdater::UpdateSelectScrollItem(*group, *list->ScrollArea()));
    Engine::Handle<BookCharacterView> character = m_character;
    if (auto* operation = actions->CharaOperation()) {
        m_compositeDisposable.Add(Ext::OnRepeatReadValueAsObservable<Engine::Vector2>(*operation, Pred::Compare(), 0.0f)
                                      .Subscribe([character](const Engine::Vector2& v) {
                                          if (auto* view = character.Get()) view->Operation(v.x, v.y);
                                      }));
        if (list && list->ScrollArea()) {
            // Lets a stick value scroll when it is at least as vertical as horizontal: {0.3, -0.8}
            // scrolls and {0.8, 0.3} does not. The zero test is needed because {0, 0} passes the
            // comparison. Turning is bound separately, so the first value still turns the model by
            // its 0.3.
            std::function<bool(const Engine::Vector2&)> vertical = [](const Engine::Vector2& v) {
                return std::abs(v.y) >= std::abs(v.x) && Pred::NotZeroValue(v);
            };
            m_compositeDisposable.Add(UI::ScrollAreaExtensions::VerticalScroll(
                *list->ScrollArea(), Ext::OnReadValueAsObservable<Engine::Vector2>(*operation, vertical).Select([](const Engine::Vector2& v) {
                    return v.y;
                })));
        }
    }
    if (auto* mouse = actions->CharaOperationMouse()) {
        Engine::Handle<Common::Character::CharacterOperationAreaView> area = m_area;
        Engine::InputAction* action = mouse;
        m_compositeDisposable.Add(Ext::OnPerformed(*mouse, [this, area, action] {
            auto* a = area.Get();
            // Mouse movement turns the model only while the operation area reports the click as
            // its own, so drags elsewhere are ignored.
            if (!a || !a->IsClickArea()) return;
            OnMouseDrag(action->ReadValue<Engine::Vector2>(), static_cast<float>(Engine::Screen::Height()));
        }));
    }
    m_compositeDisposable.Add(actions->CancelOnStarted([this] { OnCancelButton(); }));
}

// Brings the list, the profile and the stage to the same entry. Anything other than a character
// icon, null included, is ignored. The model load is not awaited, so the profile changes at once
// and the model follows.
void CharaBookPresenter::OnSelect(UI::SelectableUIBase* ui) {
    auto* icon = dynamic_cast<CharaIconUI*>(ui);
    if (!icon) return;
    if (auto* list = m_list.Get()) list->SetSelectChara(icon);
    if (auto* detail = m_detail.Get()) detail->Setup(icon->CharaData());
    if (auto* character = m_character.Get()) character->SetupTask(icon->CharaData()).Forget();
}

// Converts the drag by the screen height, then feeds it through the same Operation as the stick,
// so the locked and loading checks hold for the mouse too.
void CharaBookPresenter::OnMouseDrag(Engine::Vector2 drag, float screenHeight) {
    const Engine::Vector2 value = DragOnBaseResolution(drag, screenHeight);
    if (auto* character = m_character.Get()) character->Operation(value.x, value.y);
}

void CharaBookPresenter::OnCancelButton() {
    auto* list = m_list.Get();
    // Dispose is handed over as a callback rather than called here, leaving its moment to
    // LeaveToHome.
    LeaveToHome(SceneName::k_CharaBook, list ? list->SelectableUIGroup() : nullptr, [this] { Dispose(); });
}

void RegisterCharaBookScene() {
    // The frame is built first because the views and the back button are placed on its canvas.
    RegisterBookScene(SceneName::k_CharaBook, [] {
        const BookFrame frame = BuildBookFrame("CharaBookProc", UIText("BOOK_CHARA_TITLE"),
                                               {KeyGuide(Key::Select, "BOOK_GUIDE_CHOOSE"),
                                                KeyGuide(Key::Turn, "BOOK_GUIDE_TURN", "BOOK_GUIDE_TURN_OR_DRAG"),
                                                KeyGuide(Key::Submit, "BOOK_GUIDE_ACT"),
                                                KeyGuide(Key::Cancel, "Common_Back")});
        frame.root->AddComponent<BookProc<CharaBookPresenter>>(BuildCharaBookViews(*frame.canvas));
        AddBookBackButton(*frame.canvas);
    });
}

}  // namespace Zelt::App::Book
