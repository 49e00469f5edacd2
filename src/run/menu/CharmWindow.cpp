/*
 * Fills a window with one row per listed charm and lets the player look through them or choose
 * one; a second window compares two charms. OpenTask builds the rows through InitializeTask, shows
 * the window and sets the focus. WaitClostTask or WaitSelectTask then listens through
 * RunWithInput, and CloseTask hides the window. Selection events from the group reach SelectCharm,
 * which refreshes the detail.
 */
#include "run/menu/CharmWindow.h"

#include <utility>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "engine/rx/Disposables.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "save/store/UserData.h"
#include "ui/common/UiSound.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/scroll/SelectableScrollItemUpdater.h"

namespace Zelt::App::CharmUI {

using namespace Engine;
namespace Ext = InputManagement::InputActionExtensions;
using InputManagement::InputSystemManager;

std::vector<UI::CharmDataPtr> CharmWindowList(const std::vector<UI::CharmDataPtr>& displayCharms,
                                              const CharmPredicate& displayPredicate) {
    std::vector<UI::CharmDataPtr> list;
    // Walking backwards reverses the display order: [A, B, C] with B rejected gives [C, A]. Null
    // entries are dropped before the predicate could see them.
    for (auto it = displayCharms.rbegin(); it != displayCharms.rend(); ++it)
        if (*it && (!displayPredicate || displayPredicate(*it))) list.push_back(*it);
    return list;
}

// ---- CharmWindowItem ----

void CharmWindowItem::SetParts(Ui::Text* nameText, UI::CommonCharmUIImage* image) {
    m_nameText = nameText;
    m_image = image;
}

const UI::CharmDataPtr& CharmWindowItem::CharmData() const { return m_charm; }

Task<> CharmWindowItem::SetupTask(UI::CharmDataPtr charm, int index) {
    m_charm = charm;
    m_index = index;
    if (UI::CommonCharmUIImage* image = m_image.Get()) {
        auto setup = image->SetupTask(charm, true);
        co_await setup;
    }
    std::string name;
    // The image is looked up again because it may have gone during the wait. The name comes from
    // the image's master record, so without an image the row gets an empty name.
    if (UI::CommonCharmUIImage* image = m_image.Get())
        if (const auto& mst = image->MstCharm()) name = std::string(mst->Name().View());
    if (Ui::Text* text = m_nameText.Get()) text->SetText(name);
}

// ---- CharmWindow ----

void CharmWindow::SetParts(const Parts& parts) {
    m_selectableUIGroup = parts.selectableUIGroup;
    m_cancelButton = parts.cancelButton;
    m_informationWindow = parts.informationWindow;
    m_scrollArea = parts.scrollArea;
    m_content = parts.content;
    m_rowTemplateKey = parts.rowTemplateKey;
}

std::vector<CharmWindowItem*> CharmWindow::Items() const {
    std::vector<CharmWindowItem*> items;
    // Destroyed rows are left out, so a position in the result can differ from the item's Index().
    for (const auto& h : m_charmIconList)
        if (CharmWindowItem* item = h.Get()) items.push_back(item);
    return items;
}

void CharmWindow::Clear() {
    for (auto& h : m_charmIconList)
        if (CharmWindowItem* item = h.Get()) Destroy(item->GetNode());
    m_charmIconList.clear();
    // The subscription ends before the group is cleared, so a selection change caused by the
    // clearing cannot reach SelectCharm.
    m_onAnySelectDisposable.Dispose();
    if (UI::SelectableUIGroup* group = m_selectableUIGroup.Get()) group->Clear();
    m_selectItem = nullptr;
}

Task<> CharmWindow::InitializeTask(bool closeButtonEnable, CharmPredicate displayPredicate) {
    // Clearing first makes the window reusable: a second opening would otherwise add its rows to
    // the old ones.
    Clear();
    std::vector<UI::CharmDataPtr> display;
    if (const auto& map = Save::UserData::Instance().Map().Data()) display = map->DisplayCharms();
    m_charmDataList = CharmWindowList(display, displayPredicate);
    std::vector<Task<Handle<SceneNode>>> rows;
    SceneNode* content = m_content ? &m_content->GetNode() : &GetNode();
    for (std::size_t i = 0; i < m_charmDataList.size(); ++i) rows.push_back(Stowage::InstantiateAsync(m_rowTemplateKey, content));
    std::vector<Handle<SceneNode>> nodes;
    // The rows are awaited in list order, so nodes[i] belongs to m_charmDataList[i] whichever
    // loads first.
    for (auto& row : rows) nodes.push_back(co_await row);
    std::vector<Task<>> setups;
    std::vector<UI::SelectableUIBase*> controls;
    // When present, the cancel button is control 0 and the first charm control 1; the focus
    // indices in OpenTask rely on this.
    if (UI::SelectableButton* cancel = m_cancelButton.Get()) controls.push_back(cancel);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        CharmWindowItem* item = nodes[i] ? nodes[i]->GetComponent<CharmWindowItem>() : nullptr;
        // A row that did not load or lacks the component is passed over, and i still picks the
        // right charm for the rows after it.
        if (!item) continue;
        m_charmIconList.emplace_back(item);
        controls.push_back(item);
        setups.push_back(item->SetupTask(m_charmDataList[i], static_cast<int>(i)));
    }
    // Rows are linked top to bottom; the close button sits above the first.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // With cancel, A and B, the links run cancel, A, B, and the two ends get null.
        controls[i]->SetUp(i > 0 ? controls[i - 1] : nullptr);
        controls[i]->SetDown(i + 1 < controls.size() ? controls[i + 1] : nullptr);
    }
    if (UI::SelectableUIGroup* group = m_selectableUIGroup.Get()) {
        group->Initialize(controls);
        Handle<CharmWindow> self(this);
        m_onAnySelectDisposable = group->OnAnySelectedAsObservable().Subscribe([self](UI::SelectableUIBase* const& ui) {
            // A control that is not a row, such as the cancel button, casts to null; SelectCharm
            // ignores it, so the detail stays on the last charm.
            if (CharmWindow* window = self.Get()) window->SelectCharm(dynamic_cast<CharmWindowItem*>(ui));
        });
    }
    if (UI::SelectableButton* cancel = m_cancelButton.Get()) cancel->GetNode().SetActive(closeButtonEnable);
    // OpenTask shows the window after this returns, so the rows are not seen half filled.
    for (auto& setup : setups) co_await setup;
}

void CharmWindow::SelectCharm(CharmWindowItem* item) {
    if (!item || !item->CharmData()) return;
    if (m_selectItem.Get() != item) m_selectItem = item;
    if (UI::CharmInformationWindow* info = m_informationWindow.Get()) info->SetupTask(item->CharmData()).Forget();
}

Task<> CharmWindow::OpenTask(bool closeButtonEnable, CharmPredicate displayPredicate) {
    auto fill = InitializeTask(closeButtonEnable, std::move(displayPredicate));
    co_await fill;
    // The front element is a handle, so this is false for an empty list and also for a first row
    // destroyed during the fill.
    const bool any = !m_charmIconList.empty() && m_charmIconList.front();
    if (any) {
        CharmWindowItem* first = m_charmIconList.front().Get();
        m_selectItem = first;
        if (UI::CharmInformationWindow* info = m_informationWindow.Get()) {
            // The first charm's detail is awaited while the window is still hidden, so the detail
            // of an earlier opening does not show through.
            auto setup = info->SetupTask(first->CharmData());
            co_await setup;
        }
    }
    if (Ui::ScrollRect* scroll = m_scrollArea.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
    co_await NextFrame(FramePhase::Update, DestroyToken());
    GetNode().SetActive(true);
    // Once shown: the part's own check reads its state in the hierarchy.
    if (UI::CharmInformationWindow* info = m_informationWindow.Get()) info->SetBaseCharmActive(any);
    UI::UiSound::PlaySystemSE(UI::UiSound::k_windowOpen);
    if (auto* controller = UI::CommentaryPanelController::TryInstance()) controller->OpenCommentaryPanel();
    if (UI::SelectableUIGroup* group = m_selectableUIGroup.Get()) {
        // Index 1 is the first row behind the cancel button; without rows the focus goes to the
        // button at 0.
        if (any) group->Selected(1);
        else group->Selected(0);
    }
}

Task<> CharmWindow::RunWithInput(CancellationToken ct, bool choosing,
                                 std::function<Task<>(CancellationToken)> body) {
    auto linked = CancellationTokenSource::CreateLinked({ct, DestroyToken()});
    const CancellationToken token = linked.Token();
    InputSystemManager::SwitchActionMapScope scope(k_actionMapName);
    const InputManagement::InputActionGroup& actions = scope.ActionGroup();
    // Declared after scope, so it is destroyed before it when the body ends or throws: the
    // bindings go first, then the action map they listen to.
    CompositeDisposable bindings;
    UI::SelectableUIGroup* group = m_selectableUIGroup.Get();
    // The callbacks below capture handles, not raw pointers, because a control can be destroyed
    // while the wait is still running.
    Handle<UI::SelectableUIGroup> groupHandle(group);
    if (group) {
        if (InputAction* select = actions.Select())
            bindings.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *group));
        // The choosing flag splits the two uses: choosing binds submit and the scrolling of the
        // detail, viewing binds cancel and the row scroller.
        if (InputAction* submit = actions.Submit(); submit && choosing) {
            bindings.Add(Ext::OnStarted(*submit, [groupHandle] {
                if (UI::SelectableUIGroup* g = groupHandle.Get()) g->Submit();
            }));
        }
        if (Ui::ScrollRect* scroll = m_scrollArea.Get(); scroll && !choosing)
            bindings.Add(UI::SelectableScrollItemUpdater::UpdateSelectScrollItem(*group, *scroll));
    }
    Handle<UI::SelectableButton> cancel = m_cancelButton;
    if (actions.Cancel() && !choosing) {
        bindings.Add(actions.CancelOnStarted([cancel] {
            // Cancel presses the button instead of closing directly, so the key and a click both
            // arrive at the OnSubmit that WaitClostTask awaits.
            if (UI::SelectableButton* b = cancel.Get()) b->Submit();
        }));
    }
    if (InputAction* scroll = actions.ScrollVertical(); scroll && choosing) {
        Handle<UI::CharmInformationWindow> info = m_informationWindow;
        bindings.Add(Ext::OnRepeatReadValueAsObservable<float>(*scroll, InputManagement::InputPredicateUtility::NotZero<float>(),
                                                               0.0f)
                         .Subscribe([info](const float& v) {
                             if (UI::CharmInformationWindow* w = info.Get()) w->Scroll(v);
                         }));
    }
    // Awaiting here keeps scope and bindings alive while the body runs; handing back the body's
    // task would destroy them at once.
    co_await body(token);
}

Task<> CharmWindow::WaitClostTask(CancellationToken ct) {
    Handle<UI::SelectableButton> cancel = m_cancelButton;
    std::function<Task<>(CancellationToken)> body = [cancel](CancellationToken token) -> Task<> {
        UI::SelectableButton* b = cancel.Get();
        // Without a button there is no submit to wait for, so the wait completes at once instead
        // of hanging.
        if (!b) return Task<>::Completed();
        // The observable and the token are parameters, which a coroutine keeps in its own frame.
        // Captures would live in this temporary lambda and be gone after the first suspension.
        return [](Observable<UI::SelectableUIBase*> submits, CancellationToken t) -> Task<> {
            auto first = submits.FirstAsync(t);
            co_await first;
        }(b->OnSubmit(), token);
    };
    auto waiting = RunWithInput(ct, false, std::move(body));
    co_await waiting;
}

Task<UI::CharmDataPtr> CharmWindow::WaitSelectTask(CancellationToken ct) {
    // The inner coroutine writes the choice after the body function has returned, so both sides
    // share it. It stays null when there is no group.
    auto chosen = std::make_shared<UI::CharmDataPtr>();
    Handle<UI::SelectableUIGroup> group = m_selectableUIGroup;
    std::function<Task<>(CancellationToken)> body = [group, chosen](CancellationToken token) -> Task<> {
        UI::SelectableUIGroup* g = group.Get();
        if (!g) return Task<>::Completed();
        return [](Observable<UI::SelectableUIBase*> submits, std::shared_ptr<UI::CharmDataPtr> out,
                  CancellationToken t) -> Task<> {
            // Only a row with a charm is a choice.
            auto first = submits.Where([](UI::SelectableUIBase* const& ui) {
                                    auto* item = dynamic_cast<CharmWindowItem*>(ui);
                                    return item && item->CharmData();
                                })
                             .FirstAsync(t);
            // The filter has already proved the type and the charm, so the cast below needs no
            // further test.
            UI::SelectableUIBase* ui = co_await first;
            *out = static_cast<CharmWindowItem*>(ui)->CharmData();
        }(g->OnAnySubmitAsObservable(), chosen, token);
    };
    auto waiting = RunWithInput(ct, true, std::move(body));
    co_await waiting;
    co_return *chosen;
}

Task<> CharmWindow::CloseTask() {
    // Only hides the window: rows and selection stay until the next InitializeTask, so
    // SelectItem() still answers after the close.
    GetNode().SetActive(false);
    UI::UiSound::PlaySystemSE(UI::UiSound::k_windowClose);
    co_return;
}

// ---- CharmPreviewWindow ----

void CharmPreviewWindow::SetParts(UI::CharmInformationWindow* before, UI::CharmInformationWindow* after) {
    m_before = before;
    m_after = after;
}

Task<> CharmPreviewWindow::OpenTask(UI::CharmDataPtr before, UI::CharmDataPtr after) {
    std::vector<Task<>> setups;
    if (UI::CharmInformationWindow* w = m_before.Get()) setups.push_back(w->SetupTask(std::move(before)));
    if (UI::CharmInformationWindow* w = m_after.Get()) setups.push_back(w->SetupTask(std::move(after)));
    // Both sides are filled before the window is shown, so an earlier comparison is not seen. A
    // missing side is left out and the other still appears.
    auto all = WhenAll(std::move(setups));
    co_await all;
    GetNode().SetActive(true);
}

Task<> CharmPreviewWindow::CloseTask() {
    GetNode().SetActive(false);
    co_return;
}

}  // namespace Zelt::App::CharmUI
