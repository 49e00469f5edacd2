/*
 * Shows one finished run in a window, with its status on the left and the tabbed detail on the
 * right, and announces through m_subject when the player is done. The presenter turns a stored
 * record into plain arguments, and the view fills both halves from them before it shows anything.
 * The result opening plays the show animation and then starts its own input; the browsing opening
 * appears at once and takes no input until BeginInputForPlayRecord. Both share m_actionGroup,
 * which Setup must obtain first. Firing m_subject hides nothing and ends no input, so that stays
 * with the owner.
 */
#include "books/records/PlayRecordWindow.h"

#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "master/records/Character.h"
#include "master/records/Costume.h"
#include "master/records/DifficultyInfo.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Style.h"
#include "run/status/RunStatusViews.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::PlayRecord::Window {

using Engine::Color;
using Engine::Handle;
using Engine::SceneNode;
using Engine::Task;
using Engine::Unit;
namespace Ui = Engine::Ui;
using namespace UI::TemplateLayout;
using TabType = Record::PlayRecordView::TabType;

// ---- View ----

void PlayRecordWindowView::Inject(Status::PlayStatusViewBase* status, Record::PlayRecordView* record) {
    // Both halves are optional: each use fetches them again through Get() and skips a half that is
    // gone.
    m_status = status;
    m_record = record;
}

void PlayRecordWindowView::SetParts(UI::ClipPlayerShowHideControl* animation, Ui::Button* button, SceneNode* guide) {
    m_animation = animation;
    m_button = button;
    m_guide = guide;
}

void PlayRecordWindowView::OnDestroy() {
    EndInput();
}

void PlayRecordWindowView::EndSoon() {
    // The wait lets OpenForResult return first, so a caller that subscribes right after it still
    // hears the end. The view may be destroyed during that frame, hence the second look through
    // the handle.
    Handle<PlayRecordWindowView> self(this);
    [](Handle<PlayRecordWindowView> view) -> Task<> {
        co_await Engine::NextFrame();
        if (PlayRecordWindowView* live = view.Get()) live->m_subject.OnNext(Unit{});
    }(self).Forget();
}

// The action map comes first because the detail needs its group for input. If the map can't be
// switched to, the task finishes normally with a warning: no tab or status is filled, and the
// callers carry on with m_actionGroup empty, which they test before binding keys.
Task<> PlayRecordWindowView::Setup(SetupArgs args, TabType defaultTab) {
    m_actionGroup.reset();
    auto* input = InputManagement::InputSystemManager::TryInstance();
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, m_actionGroup) || !m_actionGroup) {
        Engine::Log::Warning(std::string("PlayRecordWindowView: the action map ") + k_actionMapName + " is not defined");
        m_actionGroup.reset();
        co_return;
    }
    Handle<PlayRecordWindowView> self(this);
    if (Record::PlayRecordView* record = m_record.Get()) {
        Record::PlayRecordView::SetupArgs recordArgs;
        // This is a pointer into m_actionGroup, not a group of the record view's own, so the
        // member has to stay set for as long as the detail listens to it.
        recordArgs.m_input = &*m_actionGroup;
        recordArgs.m_cards = args.m_cards;
        recordArgs.m_charms = args.m_charms;
        recordArgs.m_nodes = args.m_nodes;
        recordArgs.m_commissions = args.m_commissions;
        recordArgs.m_SpecialCards = args.m_specialCards;
        recordArgs.m_defaultTab = defaultTab;
        co_await record->Setup(std::move(recordArgs));
    }
    // Filling the tabs may take several frames, and this view can be destroyed meanwhile; no
    // member may be touched before this test.
    if (!self) co_return;
    if (Status::PlayStatusViewBase* status = m_status.Get()) {
        Status::PlayStatusViewBase::SetupArgs statusArgs;
        statusArgs.m_charaName = args.m_charaName;
        statusArgs.m_charaIcon = args.m_charaIcon;
        statusArgs.m_styleName = args.m_styleName;
        statusArgs.m_costumeName = args.m_costumeName;
        statusArgs.m_difficulty = args.m_difficulty;
        statusArgs.m_hp = args.m_hp;
        statusArgs.m_maxHp = args.m_maxHp;
        statusArgs.m_money = args.m_money;
        statusArgs.m_progressText = args.m_progressText;
        statusArgs.m_time = args.m_time;
        // The run is over, so the stored time is shown as it stands and doesn't tick on.
        statusArgs.m_isTimeUpdate = false;
        co_await status->SetupTask(std::move(statusArgs));
    }
}

// The order is fill, reveal the button and guide, play the animation, then bind input. Keys
// pressed during the filling or the animation therefore can't end the window through bindings made
// here.
Task<> PlayRecordWindowView::OpenForResultTask(SetupArgs args) {
    Handle<PlayRecordWindowView> self(this);
    co_await Setup(std::move(args), TabType::Cards);
    if (!self) co_return;
    if (Ui::Button* button = m_button.Get()) {
        button->GetNode().SetActive(true);
        // Exit leaves the button uninteractable, so a window opened a second time has to enable it
        // again.
        button->SetInteractable(true);
    }
    if (SceneNode* guide = m_guide.Get()) guide->SetActive(true);
    Sound::SystemSE::Play(Sound::SystemSE::k_windowOpen);
    // The destroy token cancels the animation along with the view. The cancellation surfaces as an
    // exception in this task, which OpenForResult swallows.
    if (UI::ClipPlayerShowHideControl* animation = m_animation.Get()) co_await animation->ShowTask(DestroyToken());
    if (!self) co_return;
    // Drops what an earlier opening bound; otherwise a single key press would be handled twice.
    EndInput();
    if (Record::PlayRecordView* record = m_record.Get()) record->StartInput();
    m_inputDisposable = std::make_unique<Engine::CompositeDisposable>();
    if (m_actionGroup) {
        namespace Ext = InputManagement::InputActionExtensions;
        // The group may have no Submit action, in which case the button and cancel remain as ways
        // out.
        if (auto* submit = m_actionGroup->Submit())
            m_inputDisposable->Add(Ext::OnStarted(*submit, [self] {
                if (PlayRecordWindowView* view = self.Get()) view->Exit();
            }));
        m_inputDisposable->Add(m_actionGroup->CancelOnStarted([self] {
            if (PlayRecordWindowView* view = self.Get()) view->m_subject.OnNext(Unit{});
        }));
    }
    if (Ui::Button* button = m_button.Get()) {
        // Wrapping the click connection as a disposable lets EndInput release it together with the
        // key subscriptions.
        auto connection = std::make_shared<Engine::Connection>(button->OnClick().Connect([self] {
            if (PlayRecordWindowView* view = self.Get()) view->Exit();
        }));
        m_inputDisposable->Add(Engine::Disposable::Create([connection] { connection->Dispose(); }));
        // Submit takes the button whatever has the focus: it shows as focused so the keys' player sees
        // what Enter does.
        Ui::EventSystem::Instance().SetSelected(&button->GetNode());
    }
}

// Reached from both the Submit key and a click. The button is disabled before the end is
// announced, so observers already find it dead to further clicks; the key bindings last until
// EndInput.
void PlayRecordWindowView::Exit() {
    if (Ui::Button* button = m_button.Get()) button->SetInteractable(false);
    Sound::SystemSE::Play(Sound::SystemSE::k_decision);
    m_subject.OnNext(Unit{});
}

// Fills the window and shows it without sound or animation. No input is bound here: the caller
// follows with BeginInputForPlayRecord when the player should take control.
Task<> PlayRecordWindowView::OpenForPlayRecordTask(SetupArgs args) {
    Handle<PlayRecordWindowView> self(this);
    co_await Setup(std::move(args), TabType::Cards);
    if (!self) co_return;
    // Browsing goes back to the list, not home: the result's close button stays out of sight.
    if (Ui::Button* button = m_button.Get()) button->GetNode().SetActive(false);
    if (SceneNode* guide = m_guide.Get()) guide->SetActive(false);
    if (UI::ClipPlayerShowHideControl* animation = m_animation.Get()) animation->ShowIdle();
}

// Call it after OpenForPlayRecordTask, since Setup supplies the action group. Submit is left
// unbound because browsing has no close button, so cancel is the only key here that ends the
// window. Without a group, only the detail's own input is started.
void PlayRecordWindowView::BeginInputForPlayRecord() {
    EndInput();
    if (Record::PlayRecordView* record = m_record.Get()) record->StartInput();
    m_inputDisposable = std::make_unique<Engine::CompositeDisposable>();
    if (!m_actionGroup) return;
    Handle<PlayRecordWindowView> self(this);
    m_inputDisposable->Add(m_actionGroup->CancelOnStarted([self] {
        Sound::SystemSE::Play(Sound::SystemSE::k_cancel);
        if (PlayRecordWindowView* view = self.Get()) view->m_subject.OnNext(Unit{});
    }));
}

Task<> PlayRecordWindowView::CloseForPlayRecordTask() {
    // Hides at once, with nothing to wait for. Input is untouched, so the caller ends it
    // separately with EndInput.
    if (UI::ClipPlayerShowHideControl* animation = m_animation.Get()) animation->HideIdle();
    co_return;
}

// Can be called with nothing bound, and is: every start of input goes through it first, and
// OnDestroy calls it last.
void PlayRecordWindowView::EndInput() {
    if (Record::PlayRecordView* record = m_record.Get()) record->EndInput();
    if (m_inputDisposable) m_inputDisposable->Dispose();
    m_inputDisposable.reset();
}

// ---- Presenter ----

Engine::Observable<Unit> PlayRecordWindowPresenter::OnEnd() const {
    if (PlayRecordWindowView* view = m_view.Get()) return view->OnEnd();
    // No window: a stream that never fires.
    return Engine::Observable<Unit>([](const Engine::ObserverPtr<Unit>&) { return Engine::Disposable::Create([] {}); });
}

// Opens the newest record, the last in the stored list, and returns without waiting for the
// window. Failures can't reach the caller through a task, so they are logged here and turned into
// an end signal where a view exists.
void PlayRecordWindowPresenter::OpenForResult() {
    PlayRecordWindowView* view = m_view.Get();
    if (!view) {
        Engine::Log::Error("PlayRecordWindowPresenter: the window has no view");
        return;
    }
    const auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    if (records.empty() || !records.back()) {
        // Nothing to show: the window ends rather than leave the run-end scene waiting for ever.
        Engine::Log::Warning("PlayRecordWindowPresenter: no play record is stored; the window ends at once");
        view->EndSoon();
        return;
    }
    Handle<PlayRecordWindowView> handle(view);
    // The window and arguments are passed as parameters, not captured: parameters are kept in the
    // coroutine's frame, while captures would die with this temporary lambda at the first
    // suspension. The arguments are built before the coroutine starts, so it holds no reference to
    // the record.
    [](Handle<PlayRecordWindowView> window, PlayRecordWindowView::SetupArgs args) -> Task<> {
        try {
            if (PlayRecordWindowView* live = window.Get()) co_await live->OpenForResultTask(std::move(args));
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            // A failed opening still ends the window, so whoever waits for it can go on. A
            // cancelled one signals nothing.
            Engine::Log::Exception(e);
            if (PlayRecordWindowView* live = window.Get()) live->EndSoon();
        }
    }(handle, CreateViewArgs(*records.back())).Forget();
}

// Names and the icon come from master data by ID. A missing table or row leaves its field as
// SetupArgs initialises it, so a record whose character or costume is no longer listed still
// opens. The strings are copied out of the master rows.
PlayRecordWindowView::SetupArgs PlayRecordWindowPresenter::CreateViewArgs(const Save::Parameter::PlayRecordData& record) {
    PlayRecordWindowView::SetupArgs args;
    using M = Mst::MstMemoryManager;
    if (const auto& characters = M::Character())
        if (const auto character = characters->GetData(Mst::MstString::Borrow(record.CharaID()))) {
            args.m_charaName = std::string(character->Name().View());
            args.m_charaIcon = std::string(character->Icon().View());
        }
    if (const auto& styles = M::Style())
        if (const auto& style = styles->FindByID(Mst::MstString::Borrow(record.StyleID())))
            args.m_styleName = std::string(style->Name().View());
    if (const auto& costumes = M::Costume())
        if (const auto& costume = costumes->FindByID(Mst::MstString::Borrow(record.CostumeID())))
            args.m_costumeName = std::string(costume->Name().View());
    // A run set up without a difficulty (a battle played on its own) shows none.
    if (record.Difficulty() != Mst::Class::DifficultyType::Default) args.m_difficulty = Mst::Class::DifficultyInfo::GetName(record.Difficulty());
    args.m_hp = record.HP();
    args.m_maxHp = record.MaxHp();
    args.m_money = record.Money();
    args.m_time = record.Time();
    args.m_progressText = Status::PlayStatusModel::CreateProgressText(record.Reason(), record.DungeonProgress(), record.AreaNameID(),
                                                                     record.NodeCount(), record.EnemyID());
    args.m_cards = record.Cards();
    args.m_charms = record.Charms();
    args.m_nodes = record.GetNodeTypesAddResult();
    args.m_commissions = record.GetCommissionsTitleAndPoints();
    // The record keeps only the IDs of special cards, so a fresh data object is made for each; a
    // repeated ID gives a repeated entry, in stored order.
    for (const auto& id : record.SpecialCardIDs()) args.m_specialCards.push_back(std::make_shared<Save::Parameter::SpecialCardData>(id));
    return args;
}

// The record is taken by reference and must live until the arguments are built. Unlike
// OpenForResult, exceptions pass on to the awaiting caller, and without a view the task completes
// at once.
Task<> PlayRecordWindowPresenter::OpenForPlayRecordTask(const Save::Parameter::PlayRecordData& record) {
    if (PlayRecordWindowView* view = m_view.Get()) co_await view->OpenForPlayRecordTask(CreateViewArgs(record));
}

Task<> PlayRecordWindowPresenter::CloseForPlayRecordTask() {
    if (PlayRecordWindowView* view = m_view.Get()) co_await view->CloseForPlayRecordTask();
}

void PlayRecordWindowPresenter::BeginInputForPlayRecord() {
    if (PlayRecordWindowView* view = m_view.Get()) view->BeginInputForPlayRecord();
}

void PlayRecordWindowPresenter::EndInput() {
    if (PlayRecordWindowView* view = m_view.Get()) view->EndInput();
}

// ---- Template ----

namespace {

Ui::Text& Label(const std::string& name, SceneNode& parent, Engine::Vector2 at, Engine::Vector2 size, float font) {
    return MakeText(name, parent, at, size, font);
}

DungeonMenu::HpGaugeViewArea& BuildGauge(SceneNode& parent, Engine::Vector2 at) {
    SceneNode& hp = Place(SceneNode::CreateUi("HpGauge", &parent), at, {300, 60});
    Place(SceneNode::CreateUi("Back", &hp), {0, -14}, {280, 14}).AddComponent<Ui::Image>().SetColor(Color{0.2f, 0.05f, 0.05f, 1});
    auto& fill = Place(SceneNode::CreateUi("Fill", &hp), {0, -14}, {280, 14}).AddComponent<Ui::Image>();
    fill.SetColor(Color{0.85f, 0.15f, 0.2f, 1});
    // A filled image shows part of its width by fill amount, so the bar can shrink over the
    // equally sized Back without being resized.
    fill.SetType(Ui::ImageType::Filled);
    fill.SetFillMethod(Ui::FillMethod::Horizontal);
    auto& gauge = hp.AddComponent<DungeonMenu::HpGaugeViewArea>();
    gauge.SetUseForPlayRecord(true);
    DungeonMenu::HpGaugeViewArea::Parts parts;
    parts.gaugeImage = &fill;
    // The two text boxes meet at the gauge's centre: this one spans -120 to 0 and is
    // right-aligned, the maximum spans 0 to 120.
    parts.hpText = &Label("Hp", hp, {-60, 12}, {120, 34}, 28);
    parts.hpText->SetAlignment(Ui::TextAnchor::MiddleRight);
    parts.maxHPText = &Label("MaxHp", hp, {60, 12}, {120, 34}, 28);
    gauge.SetParts(parts);
    return gauge;
}

}  // namespace

// Positions are offsets from the panel's centre, so -half is its left edge and half its right one.
Status::PlayStatusView& BuildPlayStatusPanel(SceneNode& parent, Engine::Vector2 at) {
    SceneNode& status = Place(SceneNode::CreateUi("PlayStatus", &parent), at, k_statusPanelSize);
    status.AddComponent<Ui::Image>().SetColor(Color{0.12f, 0.13f, 0.18f, 1.0f});
    // Texts start 30 in from the panel's left edge and end 30 before its right one.
    const float half = k_statusPanelSize.x / 2.0f;
    const float inner = k_statusPanelSize.x - 60.0f;
    // The centre at 115 less half of the 170 width puts the icon's left edge at the 30 margin and
    // its right edge 200 in.
    auto& icon = Place(SceneNode::CreateUi("Icon", &status), {-half + 115.0f, 280}, {170, 170}).AddComponent<Ui::Image>();
    icon.SetPreserveAspect(true);
    Status::PlayStatusView::Parts parts;
    parts.iconImage = &icon;
    const Engine::Vector2 nameSize{k_statusPanelSize.x - 250.0f, 50};
    // Found from the right margin backwards. The name column is the panel's width less 250, so it
    // begins 220 in from the left edge, 20 clear of the icon. Changing the icon's size means
    // changing that 250 too.
    const float nameX = half - 30.0f - nameSize.x / 2.0f;
    parts.nameText = &Label("Name", status, {nameX, 330}, nameSize, 38);
    parts.styleText = &Label("Style", status, {nameX, 270}, {nameSize.x, 40}, 28);
    parts.costumeNameText = &Label("Costume", status, {nameX, 220}, {nameSize.x, 40}, 28);
    parts.difficultyText = &Label("Difficulty", status, {0, 120}, {inner, 40}, 28);
    // 150 is half the gauge's width of 300, so it covers 30 to 330 from the left edge. The coin is
    // centred at 380 and the money text runs from 415 to 555; widening one of them needs the
    // others moved.
    parts.hpGauge = &BuildGauge(status, {-half + 30.0f + 150.0f, 40});
    // The figure is money: the coin the run's status bar shows beside it says so.
    UI::TemplateLayout::MakeMoneyIcon(status, {-half + 380.0f, 40});
    parts.money = &Label("Money", status, {-half + 410.0f + 75.0f, 40}, {140, 40}, 30);
    parts.progressText = &Label("Progress", status, {0, -110}, {inner, 200}, 28);
    parts.timeText = &Label("Time", status, {0, -260}, {inner, 40}, 30);
    parts.createTimeText = &Label("CreateTime", status, {0, -320}, {inner, 40}, 24);
    auto& statusView = status.AddComponent<Status::PlayStatusView>();
    statusView.SetParts(parts);
    return statusView;
}

PlayRecordWindowView& BuildPlayRecordWindow(SceneNode& root) {
    Stretch(root);
    // The default state is hide_idle, so a newly built window stays hidden until it is opened. The
    // idle states loop to hold the window shown or hidden for as long as needed.
    auto& player = root.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"default": "hide_idle", "states": [{"name": "show", "length": 0.25}, {"name": "show_idle", "length": 0.1, "loop": true},
            {"name": "hide", "length": 0.2}, {"name": "hide_idle", "length": 0.1, "loop": true}]})"));
    auto& fade = UI::ClipStateFade::AddTo(root, player, 0.0f);
    // Each state gets its opacity at start and end. The names must match the clip set's, and
    // neighbouring states must agree, as show ends at 1 where show_idle begins, or the window
    // would flicker between them.
    fade.Map("show", 0.0f, 1.0f).Map("show_idle", 1.0f, 1.0f).Map("hide", 1.0f, 0.0f).Map("hide_idle", 0.0f, 0.0f);
    // The window's tabs and its button take clicks once it shows.
    fade.TakePointerWhileShown();
    auto& animation = root.AddComponent<UI::ClipPlayerShowHideControl>();
    animation.SetClipPlayer(&player);
    // These keys have to name states defined in the clip set above, so a renamed state must change
    // in the clip set, the fade and here.
    animation.SetKeys(PlayRecordWindowView::k_animeStateShow, PlayRecordWindowView::k_animeStateShowIdle, "hide",
                      PlayRecordWindowView::k_animeStateHideIdle);

    // Opaque: the scene's caption under the window (the failure's telop) must not read through it.
    Stretch(SceneNode::CreateUi("Shade", &root)).AddComponent<Ui::Image>().SetColor(Color{0.02f, 0.02f, 0.03f, 1.0f});
    // The title stands at the top left, as the books' titles do: the band right of it is the notices'.
    UI::TemplateLayout::MakeScreenTitle(root, TextTable::GetUIText("PlayRecord_Result_Title"));

    // The run's status on the left.
    auto& statusView = BuildPlayStatusPanel(root);

    // The detail on the right.
    SceneNode& detail = Place(SceneNode::CreateUi("PlayRecordView", &root), k_detailPosition, k_detailSize);
    auto& record = Record::BuildPlayRecordView(detail, k_detailSize);

    // Shares the detail's x so that the button stays centred beneath it if the detail moves.
    SceneNode& buttonNode = Place(SceneNode::CreateUi("CloseButton", &root), {k_detailPosition.x, -437}, {360, 70});
    const Color buttonColor{0.25f, 0.4f, 0.65f, 1};
    buttonNode.AddComponent<Ui::Image>().SetColor(buttonColor);
    buttonNode.AddComponent<UI::FocusHighlight>(buttonColor, UI::k_focusFrameColor);
    auto& button = buttonNode.AddComponent<Ui::Button>();
    auto& label = Label("Label", buttonNode, {0, 0}, {340, 64}, 32);
    label.SetAlignment(Ui::TextAnchor::MiddleCenter);
    label.SetText(TextTable::GetUIText("PlayRecord_Result_Close"));

    // The result's keys on the device in use: the tabs, the scroll and the way home.
    using InputManagement::HintKey;
    using InputManagement::KeyGuide;
    auto& guide = Label("Guide", root, {0, -505}, {1860, 50}, 26);
    guide.SetAlignment(Ui::TextAnchor::MiddleCenter);
    // The guide describes the result's keys only, which is why its node is handed to the view:
    // shown for the result, hidden while browsing.
    guide.GetNode().AddComponent<UI::KeyGuideText>().SetEntries({KeyGuide(HintKey::LeftShoulder, HintKey::RightShoulder, "BOOK_GUIDE_TABS"),
                                                                 KeyGuide(HintKey::SelectVertical, "PlayRecord_Guide_Scroll"),
                                                                 KeyGuide(HintKey::Submit, "PlayRecord_Result_Close")});

    // Added last, once the status, detail, animation and button it is given exist.
    auto& view = root.AddComponent<PlayRecordWindowView>();
    view.Inject(&statusView, &record);
    view.SetParts(&animation, &button, &guide.GetNode());
    return view;
}

}  // namespace Zelt::App::PlayRecord::Window
