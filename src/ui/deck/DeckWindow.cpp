/*
 * Fills a modal grid with card buttons, moves focus and scroll over it, and lets the player browse
 * or tick cards. OpenTask builds the buttons and links them for focus moves; the caller then
 * awaits WaitCloseTask or WaitSelectCardUITask, and CloseTask hides the window. Both waits go
 * through RunWithInput, which holds the input bindings while the wait's own body runs. A card's
 * submit reaches the selector's tick list, which the pick polls, while the close button's submit
 * ends either wait. The window's parts are held in handles and looked up again after a suspension,
 * since they may be destroyed meanwhile.
 */
#include "ui/deck/DeckWindow.h"

#include "ui/deck/CardPreviewWindows.h"
#include "ui/deck/DeckTemplates.h"

#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "save/store/UserData.h"
#include "ui/common/UiSound.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/scroll/ScrollAreaExtensions.h"
#include "ui/scroll/SelectableScrollItemUpdater.h"

namespace Zelt::App::UI {

using namespace Engine;
namespace Ext = InputManagement::InputActionExtensions;
using InputManagement::InputSystemManager;

// ---- DeckCardUI ----

Task<> DeckCardUI::SetupTask(CardDataPtr card, int index, PositionIndex position) {
    // Index and position keep their defaults until the base set-up is done. The window lists a
    // card only after that, so FindCard does not meet a half-set one at (0, 0).
    co_await CommonCardUISelectableButton::SetupTask(std::move(card));
    m_index = index;
    m_positionIndex = position;
}

// ---- DeckCardSelector ----

bool DeckCardSelector::CloseButtonEnable() const {
    SelectableButton* button = m_closeButton.Get();
    // Asks about the whole hierarchy, so a button under a hidden parent counts as disabled even
    // after SetCloseButtonEnable(true).
    return button && button->GetNode().ActiveInHierarchy();
}

void DeckCardSelector::SetCloseButtonEnable(bool value) {
    if (SelectableButton* button = m_closeButton.Get()) button->GetNode().SetActive(value);
}

void DeckCardSelector::Clear() {
    for (DeckCardUI* card : m_selected) card->SetCheckMark(false);
    m_selected.clear();
}

// Toggles a card: a ticked one is unticked, another is ticked if there is room. The predicate
// comes first, so a card it refuses can be neither ticked nor unticked.
void DeckCardSelector::SelectChanged(DeckCardUI* card) {
    if (!card) return;
    if (m_selectPredicate && !m_selectPredicate(card)) return;
    // The search runs before the limit test, so a full selection can still be reduced. With a
    // maximum of 2 and A, B ticked, submitting A leaves B; submitting A again gives B, A.
    for (auto it = m_selected.begin(); it != m_selected.end(); ++it) {
        if (*it != card) continue;
        card->SetCheckMark(false);
        // The erase invalidates the iterator, so the method must return without going round the
        // loop again.
        m_selected.erase(it);
        Log::Info("Remove > " + card->GetNode().Name());
        return;
    }
    if (static_cast<int>(m_selected.size()) >= m_maxSelectCount) {
        Log::Info("これ以上カードを追加出来ません");
        return;
    }
    card->SetCheckMark(true);
    m_selected.push_back(card);
    Log::Info("Add > " + card->GetNode().Name());
}

// Completes on the next submit of the close button and ends as cancelled if the token fires first.
// Without a button nothing but cancellation could end it, hence the exception.
Task<> DeckCardSelector::OnCloseButtonSubmitTask(CancellationToken ct) {
    SelectableButton* button = m_closeButton.Get();
    if (!button) throw InvalidOperationError("DeckCardSelector has no close button.");
    TaskCompletionSource<> submitted;
    Subscription sub = button->OnSubmit().Subscribe([submitted](SelectableUIBase* const&) mutable {
        submitted.TrySetResult();
    });
    // The subscription and this registration are locals of the coroutine, so both last exactly as
    // long as the await below.
    auto registration = ct.Register([submitted, ct]() mutable { submitted.TrySetCanceled(ct); });
    co_await submitted.Task();
}

Task<int> DeckCardSelector::OnSelectedOrCloseAsync(CancellationToken ct) {
    SelectableButton* button = m_closeButton.Get();
    // The callback writes this local by reference. That holds because the subscription is declared
    // after it in the same frame and so is released first.
    bool closed = false;
    Subscription sub;
    if (button) sub = button->OnSubmit().Subscribe([&closed](SelectableUIBase* const&) { closed = true; });
    co_await WaitUntil(
        [this, &closed] { return closed || static_cast<int>(m_selected.size()) >= m_maxSelectCount; },
        FramePhase::Update, ct);
    // Tested first, so a close submitted in the same frame as the last tick still counts as a
    // close, and the decision sound stays silent.
    if (closed) co_return 1;
    UiSound::PlaySystemSE(UiSound::k_decision);
    co_return 0;
}

// ---- DeckWindowScroller ----

Subscription DeckWindowScroller::Scroll(const Observable<float>& values) {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area) return {};
    return ScrollAreaExtensions::VerticalScroll(*area, values);
}

void DeckWindowScroller::FocusItemToScrollVertical(RectTransform* focused) {
    if (!focused) return;
    m_current = focused;
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area || !area->Content()) return;
    // Above the view it comes in at the top, below it at the bottom.
    const Rect view = ScrollAreaExtensions::ScreenRect(area->Viewport());
    // Screen y grows upward here. With a view from 100 to 700, a card from 650 to 850 passes the
    // top edge and is scrolled to the top; one from 40 to 240 starts below 100 and goes to the
    // bottom.
    const Rect item = ScrollAreaExtensions::ScreenRect(*focused);
    // With room for the card's focus frame, which stands outside it.
    const float margin = DeckTemplates::k_focusFrameMargin;
    if (item.y + item.height > view.y + view.height)
        ScrollAreaExtensions::ScrollToBeTop(*area, *focused, nullptr, margin);
    else if (item.y < view.y)
        ScrollAreaExtensions::ScrollToBeBottom(*area, *focused, nullptr, -margin);
}

// ---- DeckWindowTitleArea ----

void DeckWindowTitleArea::SetTitleString(DeckWindowTitleType type, std::shared_ptr<const LocalizedStringReference> text) {
    const int i = static_cast<int>(type);
    if (i >= 0 && i < k_titleCount) m_titles[static_cast<std::size_t>(i)] = std::move(text);
}

void DeckWindowTitleArea::SetTitle(DeckWindowTitleType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= k_titleCount) return;
    const auto& reference = m_titles[static_cast<std::size_t>(i)];
    if (!reference) return;
    if (Ui::Text* text = m_titleText.Get()) text->SetText(ResolveLocalizedString(*reference));
}

// ---- DeckWindow ----

namespace {
// The pick's wait, its arguments kept in its own frame.
Task<> StoreIndex(Handle<DeckCardSelector> selector, std::shared_ptr<int> index, CancellationToken token) {
    // If the selector is gone by now the index keeps the caller's starting value, which
    // WaitSelectCardUITask reads as closed.
    if (DeckCardSelector* s = selector.Get()) *index = co_await s->OnSelectedOrCloseAsync(token);
}
}  // namespace

// Parts left null are skipped where they are used: no grid means one column, and no content puts
// the cards under the window's own node. The selector is the exception, as both waits throw
// without it.
void DeckWindow::SetParts(const Parts& parts) {
    m_root = parts.root;
    m_selectableUIGroup = parts.selectableUIGroup;
    m_cardButtonTemplateKey = parts.cardButtonTemplateKey;
    m_content = parts.content;
    m_grid = parts.grid;
    m_deckCardSelector = parts.deckCardSelector;
    m_scroller = parts.scroller;
    m_cardEnhanceWindow = parts.cardEnhanceWindow;
    m_cardRemoveWindow = parts.cardRemoveWindow;
    m_deckWindowTitleArea = parts.titleArea;
    m_emptyMessage = parts.emptyMessage;
}

void DeckWindow::Awake() { GetNode().SetActive(false); }

std::vector<DeckCardUI*> DeckWindow::CardUIList() const {
    std::vector<DeckCardUI*> list;
    for (const auto& card : m_cardUIList)
        if (DeckCardUI* live = card.Get()) list.push_back(live);
    return list;
}

int DeckWindow::ColumnCount() const {
    Ui::GridLayoutGroup* grid = m_grid.Get();
    // At least 1, because CreateCardTask and SetButtonLinks divide by it.
    return grid ? std::max(1, grid->ColumnCount()) : 1;
}

Task<> DeckWindow::OpenTask(DeckWindowTitleType titleType, bool isCloseButtonActive) {
    std::vector<CardDataPtr> cards;
    // Before the save slots are loaded there is no deck: an empty window rather than a crash.
    if (const auto& deck = Save::UserData::Instance().Deck().Data()) {
        for (const auto& card : deck->CardDataList()) cards.push_back(card);
    } else {
        Log::Warning("DeckWindow.OpenTask: the deck is not loaded.");
    }
    co_await OpenTask(titleType, std::move(cards), isCloseButtonActive);
}

// Returns once the grid is built and shown; it does not wait for the player, which is the job of
// the two wait methods.
Task<> DeckWindow::OpenTask(DeckWindowTitleType titleType, std::vector<CardDataPtr> cards, bool isCloseButtonActive) {
    GetNode().SetActive(true);
    UiSound::PlaySystemSE(UiSound::k_windowOpen);
    if (DeckWindowTitleArea* title = m_deckWindowTitleArea.Get()) title->SetTitle(titleType);
    // Read before the list is moved into InitializeTask, since it is needed again afterwards for
    // the commentary panel.
    const bool any = !cards.empty();
    if (Engine::SceneNode* empty = m_emptyMessage.Get()) empty->SetActive(!any);
    co_await InitializeTask(std::move(cards));
    if (DeckCardSelector* selector = m_deckCardSelector.Get()) selector->SetCloseButtonEnable(isCloseButtonActive);
    if (auto* controller = CommentaryPanelController::TryInstance()) {
        if (any) {
            controller->OpenCommentaryPanel();
        } else {
            controller->CleanUpCommentaryPanel();
        }
    }
}

void DeckWindow::Clear() {
    for (const auto& card : m_cardUIList)
        if (DeckCardUI* live = card.Get()) Destroy(live->GetNode());
    m_cardUIList.clear();
    if (SelectableUIGroup* group = m_selectableUIGroup.Get()) group->Clear();
    if (DeckCardSelector* selector = m_deckCardSelector.Get()) selector->Clear();
}

// Replaces the whole content: old buttons go, the new ones are created together, and only when all
// are ready are they handed to the focus group, listed, linked and shown.
Task<> DeckWindow::InitializeTask(std::vector<CardDataPtr> cards) {
    Clear();
    std::vector<Task<DeckCardUI*>> creations;
    for (std::size_t i = 0; i < cards.size(); ++i) creations.push_back(CreateCardTask(cards[i], static_cast<int>(i)));
    std::vector<DeckCardUI*> created;
    if (!creations.empty()) created = co_await WhenAll(std::move(creations));

    std::vector<SelectableUIBase*> focusList;
    // A card that could not be created comes back as null and is left out; the others keep the
    // grid positions worked out from their own index.
    for (DeckCardUI* card : created)
        if (card) focusList.push_back(card);
    DeckCardSelector* selector = m_deckCardSelector.Get();
    if (selector && selector->GetCloseButton()) focusList.push_back(selector->GetCloseButton());
    if (SelectableUIGroup* group = m_selectableUIGroup.Get()) group->Initialize(focusList);
    for (DeckCardUI* card : created)
        if (card) m_cardUIList.emplace_back(card);
    // Must follow the filling of m_cardUIList, because the links are found through FindCard, which
    // searches that list.
    SetButtonLinks();
    SetRootActive(true);
}

Task<DeckCardUI*> DeckWindow::CreateCardTask(CardDataPtr card, int index) {
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(m_cardButtonTemplateKey, m_content ? &m_content->GetNode() : &GetNode());
    SceneNode* instance = node.Get();
    if (!instance) co_return nullptr;
    DeckCardUI* button = instance->GetComponent<DeckCardUI>();
    if (!button) {
        Log::Error("DeckWindow: the card button template carries no DeckCardUI: " + m_cardButtonTemplateKey);
        co_return nullptr;
    }
    const int n = ColumnCount();
    Handle<DeckCardUI> handle(button);
    // Cells fill row by row: with 5 columns, index 7 becomes x = 7 % 5 = 2, y = 7 / 5 = 1.
    co_await button->SetupTask(std::move(card), index, PositionIndex{index % n, index / n});
    // The button may have been destroyed while its set-up was suspended, so the raw pointer is
    // used again only after this check.
    if (!handle) co_return nullptr;
    Handle<DeckCardSelector> selector = m_deckCardSelector;
    button->OnSubmit()
        .Subscribe([selector, handle](SelectableUIBase* const&) {
            DeckCardSelector* s = selector.Get();
            // WaitCloseTask sets the maximum to 0, so submitting a card while browsing ticks
            // nothing.
            if (s && s->MaxSelectCount() > 0) s->SelectChanged(handle.Get());
        })
        .AddTo(*button);
    co_return button;
}

DeckCardUI* DeckWindow::FindCard(int x, int y) const {
    for (const auto& card : m_cardUIList)
        if (DeckCardUI* live = card.Get(); live && live->CompairIndex(x, y)) return live;
    return nullptr;
}

// Sets each card's four neighbours from its grid position, then fills some of the gaps left at the
// edges so that focus can still move on.
void DeckWindow::SetButtonLinks() {
    const int n = ColumnCount();
    const auto cards = CardUIList();
    const int c = static_cast<int>(cards.size());
    // Division rounded up: 7 cards in 5 columns give (7 + 4) / 5 = 2 rows, and no cards give 0, so
    // the loops are skipped.
    const int rows = (c + n - 1) / n;
    DeckCardSelector* selector = m_deckCardSelector.Get();
    SelectableButton* close = selector ? selector->GetCloseButton() : nullptr;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < n; ++x) {
            DeckCardUI* card = FindCard(x, y);
            if (!card) continue;
            card->SetUp(FindCard(x, y - 1));
            card->SetDown(FindCard(x, y + 1));
            card->SetLeft(FindCard(x - 1, y));
            card->SetRight(FindCard(x + 1, y));
            if (x == 0 && !card->Left() && close) card->SetLeft(close);
            // Over a short last row, down goes to the last card. With 7 cards in 5 columns, the
            // card at (3, 0) has nothing below it and leads to (1, 1).
            if (y == rows - 2 && !card->Down()) card->SetDown(cards.back());
            // The end of a short last row leads up and right: (1, 1) goes to (2, 0). In a full
            // last row that cell does not exist either, so right stays empty.
            if (y == rows - 1 && !card->Right()) card->SetRight(FindCard(x + 1, y - 1));
        }
    }
    if (close) close->SetRight(cards.empty() ? nullptr : cards.front());
}

// Runs body with the window's input active. The bindings and the action map scope are locals, so
// they are released however body ends, by result, exception or cancellation.
Task<> DeckWindow::RunWithInput(CancellationToken ct, std::function<Task<>(CancellationToken)> body) {
    co_await NextFrame(FramePhase::Update, ct);
    // Either the caller's token or the destruction of this window cancels the wait.
    auto linked = CancellationTokenSource::CreateLinked({ct, DestroyToken()});
    const CancellationToken token = linked.Token();
    InputSystemManager::SwitchActionMapScope scope(k_actionMapName);
    const InputManagement::InputActionGroup& actions = scope.ActionGroup();
    // Declared after the scope and therefore destroyed before it, so the bindings are gone before
    // the scope ends.
    CompositeDisposable bindings;
    SelectableUIGroup* group = m_selectableUIGroup.Get();
    Handle<SelectableUIGroup> groupHandle(group);
    if (group) {
        if (InputAction* select = actions.Select())
            bindings.Add(InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group));
        if (InputAction* submit = actions.Submit()) {
            bindings.Add(Ext::OnStarted(*submit, [groupHandle] {
                if (SelectableUIGroup* g = groupHandle.Get()) g->Submit();
            }));
        }
    }
    Handle<DeckWindowScroller> scroller = m_scroller;
    for (DeckCardUI* card : CardUIList()) {
        Handle<DeckCardUI> cardHandle(card);
        bindings.Add(card->OnSelected().Subscribe([scroller, cardHandle](SelectableUIBase* const&) {
            DeckWindowScroller* s = scroller.Get();
            DeckCardUI* c = cardHandle.Get();
            if (s && c) s->FocusItemToScrollVertical(c->GetNode().GetRectTransform());
        }));
    }
    // A window opened again keeps its old scroll: bring the card that has the focus into view.
    if (SelectableUIBase* current = nullptr; group && group->TryGetCurrentUI(current)) {
        DeckWindowScroller* s = scroller.Get();
        // The group also holds the close button, which is not in the grid; the cast keeps it from
        // being scrolled to.
        if (s && dynamic_cast<DeckCardUI*>(current)) s->FocusItemToScrollVertical(current->GetNode().GetRectTransform());
    }
    Handle<DeckCardSelector> selector = m_deckCardSelector;
    if (actions.Cancel()) {
        bindings.Add(actions.CancelOnStarted([selector] {
            DeckCardSelector* s = selector.Get();
            // Cancel acts as a press of the close button, so both waits see it through the same
            // submit event. With the button hidden, cancel does nothing.
            if (s && s->CloseButtonEnable()) s->GetCloseButton()->Submit();
        }));
    }
    if (DeckWindowScroller* s = scroller.Get(); s && s->ScrollArea()) {
        if (InputAction* scroll = actions.ScrollVertical()) {
            bindings.Add(s->Scroll(Ext::OnReadValueAsObservable<float>(
                *scroll, InputManagement::InputPredicateUtility::NotZero<float>())));
        }
        if (group) bindings.Add(SelectableScrollItemUpdater::UpdateSelectScrollItem(*group, *s->ScrollArea()));
    }
    co_await body(token);
}

Task<> DeckWindow::WaitCloseTask(CancellationToken ct) {
    DeckCardSelector* selector = m_deckCardSelector.Get();
    if (!selector) throw InvalidOperationError("DeckWindow has no card selector.");
    selector->Clear();
    // Turns ticking off for browsing: the cards' submit callback passes a card on only while the
    // maximum is above 0.
    selector->SetMaxSelectCount(0);
    Handle<DeckCardSelector> handle(selector);
    // Not a coroutine lambda (its captures would be gone before the task ends), and named: temporaries
    // in a co_await expression do not reliably outlive the suspension.
    std::function<Task<>(CancellationToken)> body = [handle](CancellationToken token) -> Task<> {
        DeckCardSelector* s = handle.Get();
        return s ? s->OnCloseButtonSubmitTask(token) : Task<>::Completed();
    };
    Task<> waiting = RunWithInput(ct, std::move(body));
    co_await waiting;
}

Task<std::optional<std::vector<DeckCardUI*>>> DeckWindow::WaitSelectCardUITask(int count, DeckCardSelector::Predicate filter,
                                                                              CancellationToken ct) {
    DeckCardSelector* selector = m_deckCardSelector.Get();
    if (!selector) throw InvalidOperationError("DeckWindow has no card selector.");
    // Ticks left from before would count toward this pick and could end it at once.
    selector->Clear();
    selector->SetMaxSelectCount(count);
    // The filter stays set until the next pick replaces it.
    selector->SetSelectPredicate(std::move(filter));
    Handle<DeckCardSelector> handle(selector);
    // Starts as 1, the closed result, so only a wait that really reached the count turns it to 0.
    auto index = std::make_shared<int>(1);
    std::function<Task<>(CancellationToken)> body = [handle, index](CancellationToken token) -> Task<> {
        return StoreIndex(handle, index, token);
    };
    Task<> waiting = RunWithInput(ct, std::move(body));
    co_await waiting;
    std::optional<std::vector<DeckCardUI*>> picked;
    if (*index == 0 && handle) {
        const auto& ticked = handle->SelectedCardUIs();
        // Copied because the selector's own list is emptied by its next Clear. The buttons belong
        // to the window and last only until it is filled again, so the caller must use them before
        // the next OpenTask.
        picked.emplace(ticked.begin(), ticked.end());
    }
    co_return picked;
}

// Hides the window but keeps its cards, so picked buttons can still be read after closing.
Task<> DeckWindow::CloseTask() {
    GetNode().SetActive(false);
    // If the window is destroyed during this frame the wait is cancelled, and neither the sound
    // nor the commentary panel follows.
    co_await NextFrame(FramePhase::Update, DestroyToken());
    UiSound::PlaySystemSE(UiSound::k_windowClose);
    if (auto* controller = CommentaryPanelController::TryInstance()) controller->OpenCommentaryPanel();
}

// Switches the root given in SetParts. InitializeTask turns it on again, so hiding it lasts at
// most until the next open.
void DeckWindow::SetRootActive(bool value) {
    if (SceneNode* root = m_root.Get()) root->SetActive(value);
}

}  // namespace Zelt::App::UI
