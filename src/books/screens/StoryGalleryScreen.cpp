/*
 * Fills a grid with story panels and hands a submitted one over to another scene for replay. The
 * scene component turns the incoming arguments into a model, and the presenter feeds that model's
 * entries to the list view and listens to its submit stream. Submitting packs the story's ID and
 * the scroll offset into return arguments, from which a later visit restores focus and position.
 * The panels must be set up before one can be found or focused. Submit, navigation and cancel
 * subscriptions share one disposable, so a single Dispose ends the screen's input.
 */
#include "books/screens/StoryGalleryScreen.h"

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Book {

using InputManagement::KeyGuide;
using Key = InputManagement::HintKey;

using Engine::SceneNode;
using Engine::Task;
using SceneManagement::SceneName;
using Sound::SystemSE;
using UI::TemplateLayout::MakeLabel;
namespace Input = InputManagement;
using Timing = Mst::Class::Story::TimingType;

// Default shows state 2 and the other states show 1. An entry without a story stops after that,
// keeping its caption and picture untouched; FindPanel and OnSubmit skip such a panel too.
void StoryGalleryPanelUI::Setup(StoryGalleryData data) {
    m_data = std::move(data);
    ShowState(m_data.CurrentState == StoryGalleryData::State::Default ? 2 : 1);
    if (!m_data.MstStory) return;
    SetCaption(std::string(m_data.MstStory->Name().View()));
    // Not awaited, so Setup returns without waiting for the picture.
    LoadPictureTask(m_data.MstStory->Thumbnail().Str()).Forget();
}

void StoryGalleryListView::SetParts(BookGridArea area, UI::SelectableUIGroup* group, SceneNode* emptyText) {
    m_area = area;
    m_group = group;
    m_emptyText = emptyText;
}

void StoryGalleryListView::Setup(const std::vector<StoryGalleryData>& entries) {
    const int count = static_cast<int>(entries.size());
    // The loop below indexes m_panels by entry, so the rebuild has to come first and leave a slot
    // for each entry.
    RebuildGrid(m_area, m_group.Get(), m_panels, count, "StoryGalleryPanelUI", GalleryGridLinks(count, m_area.columns));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto* panel = m_panels[i].Get()) panel->Setup(entries[i]);
    // Set in both directions, so a later Setup with entries hides the text again.
    if (auto* empty = m_emptyText.Get()) empty->SetActive(entries.empty());
}

float StoryGalleryListView::ScrollOffset() const {
    return m_area.content ? m_area.content->GetRectTransform()->AnchoredPosition().y : 0.0f;
}

// SetParts must have supplied the group before this is called. The stream holds a handle instead
// of this, so a submit arriving after the view is gone reports offset 0. A submitted element that
// is not a gallery panel casts to null and is filtered out.
Engine::Observable<std::pair<StoryGalleryPanelUI*, float>> StoryGalleryListView::OnAnySubmitAsObservable() const {
    Engine::Handle<StoryGalleryListView> self(const_cast<StoryGalleryListView*>(this));
    return m_group->OnAnySubmitAsObservable()
        .Select([self](UI::SelectableUIBase* const& ui) {
            auto* view = self.Get();
            return std::pair<StoryGalleryPanelUI*, float>(dynamic_cast<StoryGalleryPanelUI*>(ui), view ? view->ScrollOffset() : 0.0f);
        })
        .Where([](const std::pair<StoryGalleryPanelUI*, float>& p) { return p.first != nullptr; });
}

// Linear search in grid order, where the first match wins. Dead handles and panels without a story
// are passed over, and null means no match.
StoryGalleryPanelUI* StoryGalleryListView::FindPanel(const std::string& storyID) const {
    for (const auto& panel : m_panels)
        if (auto* p = panel.Get(); p && p->MstStory() && p->MstStory()->ID().View() == storyID) return p;
    return nullptr;
}

void StoryGalleryListView::FirstSelected() {
    if (auto* group = m_group.Get()) group->FirstSelected();
}

// Accepts the null that FindPanel may return and does nothing then. The panel's Index serves both
// as grid cell and as position in the selectable group, so the two orders must agree.
void StoryGalleryListView::Focus(StoryGalleryPanelUI* panel, float scrollOffset) {
    if (!panel) return;
    const int index = panel->Index;
    FocusGeometry geometry;
    if (m_area.viewport) geometry.viewportHeight = m_area.viewport->GetRectTransform()->Rect().height;
    if (m_area.content) geometry.contentHeight = m_area.content->GetRectTransform()->Rect().height;
    // Half a cell is added to get from the cell's position to its top edge: a cell 230 high at y =
    // -145 has its top at -30.
    geometry.panelTop = m_area.CellPosition(index).y + m_area.cell.y / 2;
    geometry.panelHeight = m_area.cell.y;
    geometry.topPadding = m_area.topPadding;
    geometry.bottomPadding = m_area.bottomPadding;
    const FocusScroll scroll = FocusScrollFor(scrollOffset, geometry);
    if (auto* rect = m_area.scroll) rect->SetVerticalNormalizedPosition(scroll.normalized);
    if (auto* group = m_group.Get()) group->Selected(index);
}

StoryGalleryListView& BuildStoryGalleryView(SceneNode& canvas, int columns) {
    BookGridArea area = MakeGridArea("StoryGalleryList", canvas, {0, -30}, {1760, 860}, {320, 230}, {26, 26}, columns);
    auto& empty = MakeLabel("EmptyText", canvas, UIText("BOOK_EMPTY"), {0, 200}, {900, 60}, 34).GetNode();
    // Hidden until Setup knows whether there are entries.
    empty.SetActive(false);
    auto& node = SceneNode::CreateUi("StoryGalleryListView", &canvas);
    auto& group = node.AddComponent<UI::SelectableUIGroup>();
    auto& view = node.AddComponent<StoryGalleryListView>();
    view.SetParts(area, &group, &empty);
    return view;
}

// ---- the presenter ------------------------------------------------------------------------------

StoryGalleryPresenter::StoryGalleryPresenter(StoryGalleryListView* view, StoryGalleryModel model, BookServices services)
    : BookPresenterBase(std::move(services)), m_view(view), m_model(std::move(model)) {}

// The subscriptions capture a raw this, so they must end before the presenter does.
StoryGalleryPresenter::~StoryGalleryPresenter() { Dispose(); }

Task<> StoryGalleryPresenter::StartTask() {
    // Copied into the coroutine so the flag can still be read after the wait below, even if the
    // presenter has been destroyed meanwhile.
    std::shared_ptr<bool> alive = m_alive;
    auto entries = m_model.GetStoryGalleryDatas();
    auto* view = m_view.Get();
    if (!view) co_return;
    view->Setup(entries);
    m_compositeDisposable.Add(view->OnAnySubmitAsObservable().Subscribe([this](const std::pair<StoryGalleryPanelUI*, float>& p) {
        if (!m_isEnded) OnSubmit(p.first, p.second);
    }));
    // Back from a replay: the replayed panel focused, the list where it was. An ID no panel shows is
    // a plain visit.
    if (!m_model.FirstFocusStoryID().empty()) {
        if (view->FindPanel(m_model.FirstFocusStoryID())) {
            Engine::FrameWait next = Engine::NextFrame();
            co_await std::move(next);
            // Checked before any member is touched; the view is then fetched again, as it may have
            // gone during the frame.
            if (!*alive) co_return;
            if ((view = m_view.Get())) {
                // Tells the callback below to leave the restored focus alone; otherwise it would
                // select the first panel again.
                m_isShowed = true;
                view->FirstSelected();
                // Comes after FirstSelected so that the replayed panel ends up with the selection.
                view->Focus(view->FindPanel(m_model.FirstFocusStoryID()), m_model.FirstScrollPos());
            }
        }
    }
    Task<> input = FinishStartTask([this] {
        StartInput();
        if (!m_isShowed)
            if (auto* v = m_view.Get()) v->FirstSelected();
    });
    co_await std::move(input);
}

// Without an action map nothing is bound. The bindings join the submit subscription in the shared
// disposable.
void StoryGalleryPresenter::StartInput() {
    auto actions = SwitchActionMap(k_actionMapName, "Archive");
    if (!actions) return;
    namespace Ext = Input::InputActionExtensions;
    auto* view = m_view.Get();
    auto* group = view ? view->SelectableUIGroup() : nullptr;
    BindGridInput(m_compositeDisposable, *actions, group, view ? view->ScrollArea() : nullptr);
    m_compositeDisposable.Add(actions->CancelOnStarted([this] {
        if (!m_isEnded) OnCancelButton();
    }));
}

void StoryGalleryPresenter::OnSubmit(StoryGalleryPanelUI* panel, float scrollOffset) {
    if (m_isEnded || !panel || !panel->MstStory()) return;
    // Set before anything else happens, so a second submit or a cancel arriving during the
    // handover is ignored.
    m_isEnded = true;
    PlaySE(SystemSE::k_decision);
    const auto& story = *panel->MstStory();
    // Both branches pass this on as the arguments for coming back. For example, a submit at offset
    // 512 makes the next visit call Focus with 512.
    auto back = std::make_shared<SceneManagement::StoryGalleryArgs>();
    back->SetFirstFocusStoryID(story.ID().Str());
    back->SetFirstScrollPos(scrollOffset);
    std::string next;
    SceneManagement::SceneArgumentPtr args;
    // An after-ending story goes through the ending scene, with the staff roll on and the
    // end-of-run flag off; other timings go straight to the event scene.
    if (story.Timing() == Timing::StoryAfterEnding) {
        auto ending = std::make_shared<SceneManagement::EndingArgs>();
        ending->NextSceneName = SceneName::k_StoryGallery;
        ending->NextSceneArgs = back;
        ending->IsPlayStaffedRollScroll = true;
        ending->IsEndRun = false;
        next = SceneName::k_Ending;
        args = ending;
    } else {
        next = SceneName::k_Event;
        args = std::make_shared<SceneManagement::EventArgs>(story, SceneName::k_StoryGallery, back, false);
    }
    // Input ends before the next scene is requested. The story reference is no longer needed here,
    // as the arguments are already built.
    Dispose();
    if (m_services.end) m_services.end(next, std::move(args));
    // The handler is over; the scope has ended, so nothing takes input any more.
}

void StoryGalleryPresenter::OnCancelButton() {
    auto* view = m_view.Get();
    LeaveToHome(SceneName::k_StoryGallery, view ? view->SelectableUIGroup() : nullptr, [this] { Dispose(); });
}

namespace {

class StoryGalleryProc : public SceneManagement::SceneBase<StoryGalleryProc> {
public:
    explicit StoryGalleryProc(StoryGalleryListView* view) : m_view(view) {}
    // Null arguments or ones of another type fail the cast, leaving an empty ID and offset 0,
    // which StartTask treats as a plain visit. The values are copied out before the stored entry
    // is removed.
    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override {
        std::string focus;
        float scroll = 0.0f;
        if (auto gallery = std::dynamic_pointer_cast<SceneManagement::StoryGalleryArgs>(args)) {
            focus = gallery->FirstFocusStoryID();
            scroll = gallery->FirstScrollPos();
        }
        // Consumed: a later visit from the home starts plain.
        if (auto* manager = SceneManagement::SceneTransitionManager::TryInstance()) manager->Args().Remove(SceneName::k_StoryGallery);
        m_presenter = std::make_unique<StoryGalleryPresenter>(m_view.Get(), StoryGalleryModel(focus, scroll), DefaultBookServices());
    }
    Task<> OnStartScene() override {
        // Started without being awaited, so the scene's start completes while StartTask may still
        // be waiting for its frame.
        if (m_presenter) m_presenter->StartTask().Forget();
        co_return;
    }
    void OnDestroyScene() override {
        // Ends input at scene teardown, while the presenter object itself lives on until this
        // component is destroyed.
        if (m_presenter) m_presenter->Dispose();
    }

private:
    Engine::Handle<StoryGalleryListView> m_view;
    std::unique_ptr<StoryGalleryPresenter> m_presenter;
};

}  // namespace

void RegisterStoryGalleryScene() {
    RegisterBookScene(SceneName::k_StoryGallery, [] {
        const BookFrame frame = BuildBookFrame("StoryGalleryProc", UIText("BOOK_GALLERY_TITLE"),
                                               {KeyGuide(Key::Select, "BOOK_GUIDE_CHOOSE"),
                                                KeyGuide(Key::Submit, "BOOK_GUIDE_REPLAY"),
                                                KeyGuide(Key::Cancel, "Common_Back")});
        // The view is built as the constructor's argument, so it already exists in the canvas when
        // the component is created. No column count is given, so the default of 5 applies.
        frame.root->AddComponent<StoryGalleryProc>(&BuildStoryGalleryView(*frame.canvas));
        AddBookBackButton(*frame.canvas);
    });
}

}  // namespace Zelt::App::Book
