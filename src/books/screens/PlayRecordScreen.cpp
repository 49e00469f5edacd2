/*
 * Turns the saved play records into rows, lists them with the last stored on top, and opens one
 * record's detail at a time. Initialize builds the row data, SetupListAndStartTask fills the views
 * and waits for input to be allowed, and SequenceTask then runs one round of choosing, opening and
 * closing before it starts the next. The list reports choices through its OnSelect stream as
 * indices in stored order, with -1 for cancel. List and detail take input in turn: one's bindings
 * end before the other's begin. End is the way out and runs once.
 */
#include "books/screens/PlayRecordScreen.h"

#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/text/DateFormat.h"
#include "master/records/Glossary.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Book {

using InputManagement::KeyGuide;
using Key = InputManagement::HintKey;

using Engine::SceneNode;
using Engine::Task;
using SceneManagement::SceneName;
using Sound::SystemSE;
using UI::TemplateLayout::MakeLabel;
using UI::TemplateLayout::Place;
namespace Input = InputManagement;
using Reason = Save::Parameter::PlayRecordData::ReasonID;

namespace {

// The guide of the list, and of one record's detail.
std::vector<InputManagement::KeyGuideEntry> ListGuide() {
    return {KeyGuide(Key::Select, "BOOK_GUIDE_CHOOSE"), KeyGuide(Key::Submit, "BOOK_GUIDE_DETAILS"),
            KeyGuide(Key::Cancel, "Common_Back")};
}
std::vector<InputManagement::KeyGuideEntry> RecordGuide() {
    return {KeyGuide(Key::LeftShoulder, Key::RightShoulder, "BOOK_GUIDE_TABS"), KeyGuide(Key::Cancel, "BOOK_GUIDE_TO_LIST")};
}


constexpr const char* k_cultureGlossaryID = "systxt_clulture";
constexpr Engine::Vector2 k_rowSize{860.0f, 104.0f};

}  // namespace

// ---- rows ---------------------------------------------------------------------------------------

std::string GeneralDateTimePattern(const std::string& culture) {
    // The short date and the short time of each culture, as its "g" pattern writes them.
    if (culture == "ja-JP") return "yyyy/MM/dd H:mm";
    // The same 14:07 reads 2:07 with its PM mark here, 02:07 after the mark in zh-TW and 14:07 in
    // zh-CN: h counts twelve hours, H twenty-four, and a doubled letter pads to two digits.
    if (culture == "en-US") return "M/d/yyyy h:mm tt";
    if (culture == "zh-TW") return "yyyy/M/d tt hh:mm";
    if (culture == "zh-CN") return "yyyy/M/d H:mm";
    throw Engine::ArgumentError("The play records cannot show dates in the culture '" + culture + "' (known: ja-JP, en-US, zh-TW, zh-CN).");
}

// Reads the culture name from the glossary and throws on a missing table, a missing row or an
// empty text, as no date can be written without it. Initialize calls it inside its try block,
// before it reads the records.
std::string CurrentCulture() {
    const auto glossary = Mst::MstMemoryManager::Glossary();
    Mst::Tables::GlossaryTable::Ptr row;
    if (!glossary || !glossary->TryFindByMasterID(k_cultureGlossaryID, row) || !row || row->Text().IsEmpty())
        throw Engine::InvalidOperationError(std::string("The glossary has no culture (") + k_cultureGlossaryID +
                                            ") for the current language: the play records cannot show their dates.");
    return row->Text().Str();
}

// Takes the figures from the same CreateViewArgs that the detail is opened with, so the list's
// panel and the detail agree on a record, then adds the creation time, the area and the outcome.
StatusArgs StatusArgsOf(const Save::Parameter::PlayRecordData& record, const std::string& culture) {
    const auto view = PlayRecord::Window::PlayRecordWindowPresenter::CreateViewArgs(record);
    StatusArgs args;
    args.m_charaName = view.m_charaName;
    args.m_charaIcon = view.m_charaIcon;
    args.m_styleName = view.m_styleName;
    args.m_costumeName = view.m_costumeName;
    args.m_difficulty = view.m_difficulty;
    args.m_hp = view.m_hp;
    args.m_maxHp = view.m_maxHp;
    args.m_money = view.m_money;
    args.m_progressText = view.m_progressText;
    args.m_time = view.m_time;
    args.m_isTimeUpdate = false;
    args.m_createTimeText = Engine::FormatDateTime(record.GetCreateTime().ticks, GeneralDateTimePattern(culture), culture);
    args.m_areaName = UIText(record.AreaNameID());
    // Two reasons count as a clear; any other gives the row the failure text.
    args.m_isClear = record.Reason() == Reason::ClearChapter || record.Reason() == Reason::ClearCircuit;
    return args;
}

void PlayStatusListItem::SetTexts(const Texts& texts) {
    m_date = texts.date;
    m_area = texts.area;
    m_result = texts.result;
}

// Writes the texts before it waits for the picture. m_isSetupCompleted is lowered first and raised
// after the load, so a row being refilled does not pass for finished, and a cancelled load leaves
// it lowered. The index is the row's place on screen, not the record's place in storage.
Task<> PlayStatusListItem::SetupTask(StatusArgs args, int index) {
    m_isSetupCompleted = false;
    Index = index;
    ShowState(2);
    if (auto* t = m_area.Get()) t->SetText(args.m_areaName);
    if (auto* t = m_result.Get()) t->SetText(UIText(args.m_isClear ? "AREANAME_SUCCESS" : "AREANANE_FAILURE"));
    if (auto* t = m_date.Get()) t->SetText(args.m_createTimeText);
    Engine::Handle<PlayStatusListItem> self(this);
    try {
        Task<> load = LoadPictureTask(args.m_charaIcon);
        co_await std::move(load);
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    }
    if (self) m_isSetupCompleted = true;
}

std::string PlayStatusListItem::DateText() const { return m_date ? m_date->GetText() : std::string(); }
std::string PlayStatusListItem::AreaText() const { return m_area ? m_area->GetText() : std::string(); }
std::string PlayStatusListItem::ResultText() const { return m_result ? m_result->GetText() : std::string(); }

// ---- the list -----------------------------------------------------------------------------------

void PlayStatusListView::SetParts(BookGridArea area, UI::SelectableUIGroup* group) {
    m_area = area;
    m_group = group;
}

// Input ends before the streams complete, so no binding can push a value into a finished stream.
void PlayStatusListView::OnDestroy() {
    EndInput();
    m_onSelect.OnCompleted();
    m_onMove.OnCompleted();
}

// Rebuilds the rows from nothing: old nodes are destroyed, new ones made and handed to the group,
// and then the pictures are awaited. The records arrive in stored order and are reversed, so of
// three records row 0 shows stored record 2 and row 2 shows stored record 0.
Task<> PlayStatusListView::SetupTask(std::vector<StatusArgs> list) {
    m_list.assign(list.rbegin(), list.rend());
    const int count = static_cast<int>(m_list.size());
    // One column: up and down between neighbours, no wrapping.
    std::vector<GridLinks> links;
    // For three rows: row 0 links down to 1, row 1 up to 0 and down to 2, row 2 up to 1.
    for (int i = 0; i < count; ++i)
        links.push_back({i > 0 ? std::optional<int>(i - 1) : std::nullopt, i + 1 < count ? std::optional<int>(i + 1) : std::nullopt,
                         std::nullopt, std::nullopt});
    for (auto& item : m_items)
        if (auto* ui = item.Get()) Engine::Destroy(ui->GetNode());
    m_items.clear();
    std::vector<UI::SelectableUIBase*> widgets;
    for (int i = 0; i < count; ++i) {
        auto& item = MakeEntry<PlayStatusListItem>(*m_area.content, "PlayStatusListItem" + std::to_string(i), m_area.CellPosition(i), k_rowSize);
        // The icon on the left, the texts beside it. The picture hangs in the entry's content, which
        // stands raised for a caption this row has not: it goes back down to the row's middle, or the
        // figure's top would leave the row and the list's mask would cut it.
        if (auto* picture = item.Picture()) {
            auto& rect = *picture->GetNode().GetRectTransform();
            const Engine::SceneNode* content = picture->GetNode().Parent();
            const float raised = content && content->GetRectTransform() ? content->GetRectTransform()->AnchoredPosition().y : 0.0f;
            // Half of 860 is 430, so x is -370, counted from the middle. With the content raised
            // by 20, y becomes -20 and the two cancel out.
            rect.SetAnchoredPosition({-k_rowSize.x / 2 + 60, -raised});
            rect.SetSizeDelta({88, 88});
        }
        PlayStatusListItem::Texts texts;
        texts.date = &MakeLabel("Date", item.GetNode(), "", {-110, 22}, {360, 44}, 28, Engine::Ui::TextAnchor::MiddleLeft);
        texts.area = &MakeLabel("Area", item.GetNode(), "", {-110, -24}, {360, 44}, 26, Engine::Ui::TextAnchor::MiddleLeft);
        texts.result = &MakeLabel("Result", item.GetNode(), "", {300, 0}, {220, 60}, 34);
        item.SetTexts(texts);
        m_items.emplace_back(&item);
        widgets.push_back(&item);
    }
    m_area.FitContent(count);
    if (auto* group = m_group.Get()) {
        // The old widgets go before the new ones come in. The new ones are in row order, which
        // lets ShowTask select by row number.
        group->Clear();
        group->Initialize(widgets);
    }
    ApplyGridLinks(widgets, links);
    if (m_area.scroll) m_area.scroll->SetVerticalNormalizedPosition(1.0f);
    Engine::Handle<PlayStatusListView> self(this);
    std::vector<Task<>> loads;
    for (int i = 0; i < count; ++i)
        if (auto* item = m_items[static_cast<std::size_t>(i)].Get()) loads.push_back(item->SetupTask(m_list[static_cast<std::size_t>(i)], i));
    for (auto& load : loads) {
        Task<> wait = std::move(load);
        co_await std::move(wait);
        if (!self) co_return;
    }
}

// Selects the row that was focused last, then shows the list again. SequenceTask calls it with the
// list's input ended, so this selection reaches neither m_lastSelectedIdx nor OnMove.
Task<> PlayStatusListView::ShowTask() {
    for (auto& item : m_items)
        if (auto* ui = item.Get(); ui && ui->Index == m_lastSelectedIdx) {
            if (auto* group = m_group.Get()) group->Selected(m_lastSelectedIdx);
            break;
        }
    GetNode().SetActive(true);
    co_return;
}

Task<> PlayStatusListView::HideTask() {
    GetNode().SetActive(false);
    co_return;
}

void PlayStatusListView::BeginInput() {
    // Makes a repeated call replace the bindings rather than double them.
    EndInput();
    auto actions = SwitchActionMap(k_actionMapName, "PlayStatusList");
    if (!actions) return;
    m_input = std::make_unique<Engine::CompositeDisposable>();
    namespace Ext = Input::InputActionExtensions;
    auto* group = m_group.Get();
    BindGridInput(*m_input, *actions, group, m_area.scroll);
    Engine::Handle<PlayStatusListView> self(this);
    m_input->Add(actions->CancelOnStarted([self] {
        // No row has the index -1, and the receiver reads a negative value as cancel.
        if (auto* v = self.Get()) v->m_onSelect.OnNext(-1);
    }));
    if (group) {
        m_input->Add(group->OnAnySelectedAsObservable().Subscribe([self](UI::SelectableUIBase* const& ui) {
            auto* v = self.Get();
            auto* item = dynamic_cast<PlayStatusListItem*>(ui);
            if (!v || !item) return;
            // The row number is kept for ShowTask, while listeners get the stored index: of three
            // records, row 0 is reported as 2.
            v->m_lastSelectedIdx = item->Index;
            v->m_onMove.OnNext(v->StoredIndex(item->Index));
        }));
        m_input->Add(group->OnAnySubmitAsObservable().Subscribe([self](UI::SelectableUIBase* const& ui) {
            auto* v = self.Get();
            auto* item = dynamic_cast<PlayStatusListItem*>(ui);
            if (v && item) v->m_onSelect.OnNext(v->StoredIndex(item->Index));
        }));
    }
}

// May be called with no input running, which BeginInput, OnDestroy and the presenter's Dispose
// rely on.
void PlayStatusListView::EndInput() {
    if (m_input) m_input->Dispose();
    m_input.reset();
}

void PlayStatusListView::DisableUIs() {
    if (auto* group = m_group.Get()) group->DisableUIs();
}

// ---- the builder --------------------------------------------------------------------------------

PlayRecordSceneViews BuildPlayRecordSceneViews(SceneNode& canvas, Engine::Ui::Text* guide) {
    PlayRecordSceneViews views;
    auto& listRoot = UI::TemplateLayout::Stretch(SceneNode::CreateUi("ListRoot", &canvas));
    views.listRoot = &listRoot;
    // The panel where a record's detail shows it too, the list over the detail's place.
    views.status = &PlayRecord::Window::BuildPlayStatusPanel(listRoot);
    // Borrows x from the detail's position and y and height from the status panel, so the list
    // lines up with both. One column matches the up and down links made in SetupTask.
    BookGridArea area = MakeGridArea("PlayStatusList", listRoot, {PlayRecord::Window::k_detailPosition.x, PlayRecord::Window::k_statusPanelPosition.y},
                                     {900, PlayRecord::Window::k_statusPanelSize.y}, k_rowSize, {0, 12}, 1);
    auto& listNode = SceneNode::CreateUi("PlayStatusListView", &listRoot);
    auto& group = listNode.AddComponent<UI::SelectableUIGroup>();
    views.list = &listNode.AddComponent<PlayStatusListView>();
    views.list->SetParts(area, &group);
    // A sibling of the list's root, not a child: that root is switched off while the detail is
    // open and would take the window with it.
    auto& detailRoot = SceneNode::CreateUi("PlayRecordWindow", &canvas);
    views.detail = &PlayRecord::Window::BuildPlayRecordWindow(detailRoot);
    // The detail's window is opaque: the screen's guide goes over it, or a record's detail shows no keys.
    if (guide && guide->GetNode().Parent() == &canvas) guide->GetNode().GetTransform().SetAsLastSibling();
    views.guide = guide;
    return views;
}

// ---- the presenter ------------------------------------------------------------------------------

PlayRecordScenePresenter::PlayRecordScenePresenter(PlayRecordSceneViews views, BookServices services)
    : m_listView(views.list), m_status(views.status), m_detail(views.detail), m_listRoot(views.listRoot),
      m_guide(views.guide), m_services(std::move(services)) {}

// Coroutines keep their own copy of m_alive, so they can still read it after the presenter has
// gone and stop before they touch a member.
PlayRecordScenePresenter::~PlayRecordScenePresenter() {
    *m_alive = false;
    Dispose();
}

// Runs more than once, as End, the scene's teardown and the destructor all call it. The handles
// cover views already destroyed.
void PlayRecordScenePresenter::Dispose() {
    if (auto* list = m_listView.Get()) list->EndInput();
    if (auto* detail = m_detail.Get()) detail->EndInput();
}

// Converts the records to row data in stored order and starts the setup without awaiting it;
// m_isInitialized tells the scene when the list can be seen.
void PlayRecordScenePresenter::Initialize() {
    ZELT_LOG_INFO("init");
    m_list.clear();
    try {
        const std::string culture = CurrentCulture();
        auto records = Save::UserData::Instance().PlayRecord().Data();
        if (records)
            for (const auto& record : records->Records())
                if (record) m_list.push_back(StatusArgsOf(*record, culture));
    } catch (const std::exception& e) {
        // A content error: said once, and the screen goes home rather than wait for a list it cannot show.
        Engine::Log::Error(e.what());
        // Set on failure too, or OnStartScene would go on waiting for a list that never comes.
        m_isInitialized = true;
        End();
        return;
    }
    SetupListAndStartTask().Forget();
}

void PlayRecordScenePresenter::ShowGuides(bool isList) {
    auto* guide = m_guide.Get();
    if (!guide) return;
    auto* keys = guide->GetNode().GetComponent<UI::KeyGuideText>();
    if (!keys) keys = &guide->GetNode().AddComponent<UI::KeyGuideText>();
    keys->SetEntries(isList ? ListGuide() : RecordGuide());
}

Task<> PlayRecordScenePresenter::SetupListAndStartTask() {
    std::shared_ptr<bool> alive = m_alive;
    Task<> list = m_listView ? m_listView->SetupTask(m_list) : Task<>::Completed();
    // The last stored record is the one row 0 shows, so the panel matches the top row before any
    // move. With no records it is left unfilled.
    Task<> status = m_status && !m_list.empty() ? m_status->SetupTask(m_list.back()) : Task<>::Completed();
    co_await std::move(list);
    co_await std::move(status);
    if (!*alive) co_return;
    ShowGuides(true);
    // Raised before the input wait: OnStartScene is held until this is true, and the transition
    // may need it to return before input is allowed.
    m_isInitialized = true;
    if (auto* manager = SceneManagement::SceneTransitionManager::Instance()) {
        Task<> ready = manager->WaitInputStartTask();
        co_await std::move(ready);
    }
    if (!*alive) co_return;
    SequenceTask().Forget();
}

// Runs one round and ends by starting a fresh one, so the subscription and the awaited streams are
// new each time. After a wait it tests the alive flag before it uses a member, and looks views up
// again through their handles, since either may have gone.
Task<> PlayRecordScenePresenter::SequenceTask() {
    std::shared_ptr<bool> alive = m_alive;
    auto* list = m_listView.Get();
    if (!list || m_isEnded) co_return;
    Engine::Handle<PlayRecord::Status::PlayStatusViewBase> status = m_status;
    std::vector<StatusArgs> rows = m_list;
    auto move = list->OnMove().Subscribe([status, rows](const int& i) {
        if (auto* s = status.Get(); s && i >= 0 && i < static_cast<int>(rows.size())) s->SetupTask(rows[static_cast<std::size_t>(i)]).Forget();
    });
    list->BeginInput();
    if (!list->IsInputActive()) {
        // Nothing could ever pick a record: say so and leave instead of waiting for ever.
        Engine::Log::Error("The play records take no input without the action map \"PlayStatusList\"; back to the home.");
        End();
        co_return;
    }
    Task<int> picked = list->OnSelect().FirstAsync();
    const int index = co_await std::move(picked);
    move.Dispose();
    if (!*alive) co_return;
    // The list must stop listening here, or its bindings would act while the detail is open.
    if ((list = m_listView.Get())) list->EndInput();
    if (index < 0) {
        if (m_services.playSE) m_services.playSE(SystemSE::k_cancel);
        End();
        co_return;
    }
    if (m_services.playSE) m_services.playSE(SystemSE::k_decision);
    auto records = Save::UserData::Instance().PlayRecord().Data();
    if (!records || index >= static_cast<int>(records->Records().size()) || !records->Records()[static_cast<std::size_t>(index)]) co_return;
    const auto record = records->Records()[static_cast<std::size_t>(index)];
    auto* detail = m_detail.Get();
    if (!detail) co_return;
    if (auto* root = m_listRoot.Get()) root->SetActive(false);
    m_isDetailOpen = true;
    Task<> open = detail->OpenForPlayRecordTask(PlayRecord::Window::PlayRecordWindowPresenter::CreateViewArgs(*record));
    co_await std::move(open);
    if (!*alive || !(detail = m_detail.Get())) co_return;
    ShowGuides(false);
    detail->BeginInputForPlayRecord();
    Task<Engine::Unit> closed = detail->OnEnd().FirstAsync();
    co_await std::move(closed);
    if (!*alive || !(detail = m_detail.Get())) co_return;
    detail->EndInput();
    Task<> close = detail->CloseForPlayRecordTask();
    co_await std::move(close);
    if (!*alive) co_return;
    m_isDetailOpen = false;
    if (auto* root = m_listRoot.Get()) root->SetActive(true);
    if ((list = m_listView.Get())) {
        Task<> show = list->ShowTask();
        co_await std::move(show);
        if (!*alive) co_return;
    }
    ShowGuides(true);
    SequenceTask().Forget();
}

// Leaves the screen once: the flag turns repeated calls into nothing, and SequenceTask checks it
// before it starts. The widgets are disabled and input ended before the move to the home is asked
// for.
void PlayRecordScenePresenter::End() {
    if (m_isEnded) return;
    m_isEnded = true;
    if (auto* list = m_listView.Get()) list->DisableUIs();
    Dispose();
    if (m_services.end) m_services.end(SceneName::k_Home, HistoryHomeArgs(SceneName::k_PlayRecord));
}

namespace {

// Owns the presenter and ties it to the scene: the start waits for the list, the teardown ends the
// input.
class PlayRecordSceneProc : public SceneManagement::SceneBase<PlayRecordSceneProc> {
public:
    explicit PlayRecordSceneProc(PlayRecordSceneViews views)
        : m_presenter(std::make_unique<PlayRecordScenePresenter>(views, DefaultBookServices())) {}
    Task<> OnStartScene() override {
        m_presenter->Initialize();
        // The wipe opens once the list is set up.
        Engine::Handle<PlayRecordSceneProc> self(this);
        // The test for self comes first, so the presenter is not read once the component is gone.
        Engine::FrameWait wait = Engine::WaitUntil([self] { return !self || self->m_presenter->IsInitialized(); }, DestroyToken());
        co_await std::move(wait);
    }
    void OnDestroyScene() override { m_presenter->Dispose(); }

private:
    std::unique_ptr<PlayRecordScenePresenter> m_presenter;
};

}  // namespace

// The frame starts with the list's guide, and its guide text goes on to the presenter, which swaps
// the entries when a detail opens or closes.
void RegisterPlayRecordScene() {
    RegisterBookScene(SceneName::k_PlayRecord, [] {
        const BookFrame frame = BuildBookFrame("PlayRecordSceneProc", UIText("BOOK_RECORD_TITLE"), ListGuide());
        frame.root->AddComponent<PlayRecordSceneProc>(BuildPlayRecordSceneViews(*frame.canvas, frame.guide));
        AddBookBackButton(*frame.canvas);
    });
}

}  // namespace Zelt::App::Book
