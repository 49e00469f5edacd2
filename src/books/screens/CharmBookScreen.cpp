/*
 * Builds the charm grid and the information window, fills them from the model's entries and keeps
 * the window in step with the focused entry. The presenter sets the grid up first, then subscribes
 * to the group's selection, selects the first entry and at last switches input on. A selection
 * travels through OnSelect, which records it in the list and passes the entry's charm and state to
 * the information view. Views are held through handles, as they may be destroyed while a load is
 * awaited.
 */
#include "books/screens/CharmBookScreen.h"

#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/CharmData.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"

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
using CharmState = BookCharmData::State;

// Shows the state first, then clears what an earlier setup left, so an entry that is not acquired
// ends with no charm and an empty caption. An acquired charm with no master row keeps the empty
// caption but still goes on to its icon.
Task<> BookCharmUI::SetupTask(BookCharmData data) {
    m_data = std::move(data);
    // The enum's number is passed on as the entry's state, so reordering BookCharmData::State
    // changes what is shown.
    ShowState(static_cast<int>(m_data.CharmState));
    m_charm.reset();
    SetCaption("");
    if (m_data.CharmState != CharmState::Acquired) co_return;
    m_charm = std::make_shared<Save::Parameter::CharmData>(m_data.CharmID, false);
    const auto charms = Mst::MstMemoryManager::Charm();
    if (const auto row = charms ? charms->FindByID(Mst::MstString::Borrow(m_data.CharmID)) : nullptr)
        SetCaption(std::string(row->Name().View()));
    // Built at the first acquired setup and reused by later ones, so a second call adds no second
    // icon node.
    if (!m_icon) {
        SceneNode* content = Content();
        if (!content) co_return;
        m_icon = &UI::FaceTemplates::BuildCharmIcon(SceneNode::CreateUi("Icon", content));
    }
    co_await m_icon->SetupTask(m_charm, true);
}

void CharmListView::SetParts(BookGridArea area, UI::SelectableUIGroup* group, SceneNode* emptyText) {
    m_area = area;
    m_group = group;
    m_emptyText = emptyText;
}

Task<> CharmListView::SetupTask(std::vector<BookCharmData> entries) {
    Engine::Handle<CharmListView> self(this);
    const int count = static_cast<int>(entries.size());
    // The links use the same column count as the area. The loop below reads m_entries up to this
    // count, so the grid must hold one entry per charm.
    RebuildGrid(m_area, m_group.Get(), m_entries, count, "BookCharmUI", CharmGridLinks(count, m_area.columns));
    m_selectCharm = m_entries.empty() ? nullptr : m_entries.front().Get();
    if (auto* empty = m_emptyText.Get()) empty->SetActive(entries.empty());
    std::vector<Task<>> loads;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto* ui = m_entries[i].Get()) loads.push_back(ui->SetupTask(entries[i]));
    for (auto& load : loads) {
        Task<> wait = std::move(load);
        co_await std::move(wait);
        // The screen can close during a load; the remaining waits are then dropped without
        // touching the view.
        if (!self) co_return;
    }
}

Task<> CharmInfoView::SetupTask(std::shared_ptr<Save::Parameter::CharmData> charm, CharmState state) {
    auto* window = m_window.Get();
    if (!window) co_return;
    // A state of Acquired with a null charm hides the window too, so the window's setup never
    // receives null.
    const bool shown = state == CharmState::Acquired && charm;
    window->GetNode().SetActive(shown);
    if (shown) co_await window->SetupTask(std::move(charm));
}

CharmBookViews BuildCharmBookViews(SceneNode& canvas, int columns) {
    CharmBookViews views;
    BookGridArea area = MakeGridArea("CharmList", canvas, {-330, -40}, {1120, 860}, {164, 190}, {14, 14}, columns);
    auto& empty = MakeLabel("EmptyText", canvas, UIText("BOOK_EMPTY"), {-330, 200}, {900, 60}, 34).GetNode();
    empty.SetActive(false);
    auto& listNode = SceneNode::CreateUi("CharmListView", &canvas);
    auto& group = listNode.AddComponent<UI::SelectableUIGroup>();
    views.list = &listNode.AddComponent<CharmListView>();
    views.list->SetParts(area, &group, &empty);
    auto& infoNode = Place(SceneNode::CreateUi("CharmInfoView", &canvas), {620, 0}, {520, 700});
    auto& window = UI::FaceTemplates::BuildCharmInformationWindow(SceneNode::CreateUi("Window", &infoNode));
    window.GetNode().SetActive(false);
    views.info = &infoNode.AddComponent<CharmInfoView>();
    views.info->SetParts(&window);
    return views;
}

CharmBookPresenter::CharmBookPresenter(CharmBookViews views, BookServices services)
    : BookPresenterBase(std::move(services)), m_list(views.list), m_info(views.info) {}

// The subscriptions and input callbacks capture this, so they are dropped while the members they
// use still exist.
CharmBookPresenter::~CharmBookPresenter() { Dispose(); }

Task<> CharmBookPresenter::StartTask() {
    // This copy of the shared flag outlives the presenter, so it can be read after the wait even
    // when this is gone.
    std::shared_ptr<bool> alive = m_alive;
    auto entries = m_model.GetCharmData();
    if (auto* list = m_list.Get()) {
        Task<> setup = list->SetupTask(std::move(entries));
        co_await std::move(setup);
        if (!*alive) co_return;
        list = m_list.Get();
        if (list && list->SelectableUIGroup()) {
            m_compositeDisposable.Add(list->SelectableUIGroup()->OnAnySelectedAsObservable().Subscribe(
                [this](UI::SelectableUIBase* const& ui) { OnSelect(ui); }));
            list->SelectableUIGroup()->FirstSelected();
            // The first widget may have been current before the subscription: show it once more.
            if (auto* first = list->SelectCharm()) OnSelect(first);
        }
    }
    Task<> input = FinishStartTask([this] { StartInput(); });
    co_await std::move(input);
}

void CharmBookPresenter::StartInput() {
    auto actions = SwitchActionMap(k_actionMapName, "Book");
    // Without the action map nothing is bound, the cancel callback included.
    if (!actions) return;
    namespace Ext = Input::InputActionExtensions;
    auto* list = m_list.Get();
    auto* group = list ? list->SelectableUIGroup() : nullptr;
    BindGridInput(m_compositeDisposable, *actions, group, list ? list->ScrollArea() : nullptr);
    m_compositeDisposable.Add(actions->CancelOnStarted([this] { OnCancelButton(); }));
}

void CharmBookPresenter::OnSelect(UI::SelectableUIBase* ui) {
    auto* entry = dynamic_cast<BookCharmUI*>(ui);
    if (!entry) return;
    if (auto* list = m_list.Get()) list->SelectChanged(entry);
    // The charm is null for an entry that is not acquired, and the view then hides its window. The
    // fill is not awaited, so a slow load does not hold up the group.
    if (auto* info = m_info.Get()) info->SetupTask(entry->CharmData(), entry->CharmState()).Forget();
}

void CharmBookPresenter::OnCancelButton() {
    auto* list = m_list.Get();
    LeaveToHome(SceneName::k_CharmBook, list ? list->SelectableUIGroup() : nullptr, [this] { Dispose(); });
}

void RegisterCharmBookScene() {
    RegisterBookScene(SceneName::k_CharmBook, [] {
        const BookFrame frame = BuildBookFrame("CharmBookProc", UIText("BOOK_CHARM_TITLE"),
                                               {KeyGuide(Key::Select, "BOOK_GUIDE_CHOOSE"),
                                                KeyGuide(Key::Cancel, "Common_Back")});
        frame.root->AddComponent<BookProc<CharmBookPresenter>>(BuildCharmBookViews(*frame.canvas));
        AddBookBackButton(*frame.canvas);
    });
}

}  // namespace Zelt::App::Book
