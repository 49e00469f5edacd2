/*
 * Connects battle action events to the menu's card lists, buttons and highlight frames. The card
 * lists run as tasks that tell their ITaskHandler when they are done, so a battle step can wait on
 * them. The buttons only publish focus, unfocus and submit messages, and they do so only while the
 * hand's input layer is current, which needs a Setup that found a PlayerThinkingHandAction. The
 * frames are told to show or hide and fade by themselves in LateUpdate. The charm tree button ties
 * its subscriptions to the battle, the other views tie theirs to themselves.
 */
#include "battle_view/BattleMenuViews.h"

#include <algorithm>
#include <memory>
#include <typeindex>

#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle_view/MenuDeckDialogs.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Battle::View {

namespace {

void DeselectAll() {
    if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->DeselectAll();
}

// The installed in-run menu's dialogs; a battle played alone has none and shows no list.
IMenuDeckDialogs* DeckDialogs() {
    // Looked up at each opening, not kept from Setup, so the menu installed at that moment serves
    // the list.
    IMenuDeckDialogs* dialogs = MenuDeckDialogs::Current();
    if (!dialogs) ZELT_LOG_INFO("CardListViewer: no in-run menu is installed; the card list is not shown");
    return dialogs;
}

// An empty layer matches no type, so an event that carries none counts as leaving the hand.
bool IsLayer(const std::optional<std::type_index>& layer, const std::type_info& type) {
    return layer && *layer == std::type_index(type);
}

}  // namespace

// ---- CardListViewer ----

std::vector<UI::CardDataPtr> CardListViewer::Cards(const IBattleCardList& battleCardList, SortMode sortMode) {
    std::vector<UI::CardDataPtr> cards = battleCardList.ToCardData();
    if (sortMode == SortMode::CardID) {
        std::stable_sort(cards.begin(), cards.end(), [](const UI::CardDataPtr& a, const UI::CardDataPtr& b) {
            // Empty entries go last and compare equal to each other, which keeps the ordering
            // valid and the ID comparison off a null pointer. IDs 30, null, 10 come out as 10, 30,
            // null.
            if (!a || !b) return static_cast<bool>(a) && !b;
            return a->CardID() < b->CardID();
        });
    }
    return cards;
}

void CardListViewer::Setup(Engine::SceneObject& bindTarget, UI::DeckWindowTitleType deckWindowTitleType,
                           const Engine::Observable<ITaskHandler*>& showEvent, const IBattleCardList& battleCardList,
                           SortMode sortMode) {
    // The handler keeps a bare pointer and reads the pile when the event fires, so the list shows
    // the pile as it is then. The pile must live at least as long as bindTarget.
    const IBattleCardList* list = &battleCardList;
    showEvent
        .Subscribe([deckWindowTitleType, list, sortMode](ITaskHandler* const& handler) {
            ShowCardListTask(deckWindowTitleType, *list, handler, sortMode).Forget();
        })
        .AddTo(bindTarget);
}

void CardListViewer::SetupSelectView(Engine::SceneObject& bindTarget, UI::DeckWindowTitleType deckWindowTitleType,
                                     const Engine::Observable<ITaskHandler*>& showEvent,
                                     const IBattleCardList& battleCardList, CardDeckSearchMenuAction& searchAction,
                                     SortMode sortMode) {
    const IBattleCardList* list = &battleCardList;
    // Like the pile, the search action is held by pointer and must outlive the subscription. It
    // must also outlive an open list, because the pick is handed to it after the wait.
    CardDeckSearchMenuAction* search = &searchAction;
    showEvent
        .Subscribe([deckWindowTitleType, list, search, sortMode](ITaskHandler* const& handler) {
            ShowCardSelectTask(deckWindowTitleType, *list, handler, *search, sortMode).Forget();
        })
        .AddTo(bindTarget);
}

Engine::Task<> CardListViewer::ShowCardListTask(UI::DeckWindowTitleType deckWindowTitleType,
                                                const IBattleCardList& battleCardList, ITaskHandler* taskHandler,
                                                SortMode sortMode) {
    if (IMenuDeckDialogs* menu = DeckDialogs()) {
        auto view = menu->CardViewTask(deckWindowTitleType, Cards(battleCardList, sortMode), {});
        try {
            co_await view;
        } catch (const Engine::OperationCanceledError&) {
            // The menu went with the list open: the step goes on.
        } catch (...) {
            // A list that cannot be shown must not hold the battle.
            Engine::Log::Exception(std::current_exception());
        }
    }
    // Reached without a menu, after a cancelled wait and after a failed one. A step waiting on the
    // handler would stay stuck if one of these returned early.
    if (taskHandler) taskHandler->DoComplete();
}

Engine::Task<> CardListViewer::ShowCardSelectTask(UI::DeckWindowTitleType deckWindowTitleType,
                                                  const IBattleCardList& battleCardList, ITaskHandler* taskHandler,
                                                  CardDeckSearchMenuAction& searchAction, SortMode sortMode) {
    if (IMenuDeckDialogs* menu = DeckDialogs()) {
        auto pick = menu->CardSelectTask(deckWindowTitleType, searchAction.SearchCount(),
                                         Cards(battleCardList, sortMode), false, {});
        try {
            std::vector<UI::DeckCardUI*> picked = co_await pick;
            // The view submits the player's pick; the search decides what it takes.
            std::vector<std::shared_ptr<Save::Parameter::CardData>> owned;
            // An entry may be null or have no card data, and both are skipped. Three picked
            // entries of which one is empty hand two cards to the search.
            for (const auto* entry : picked)
                if (entry && entry->CardData()) owned.push_back(entry->CardData());
            searchAction.PickOwned(owned);
        } catch (const Engine::OperationCanceledError&) {
            // A cancelled list still reports an empty pick, so the search gets an answer before
            // the handler completes.
            searchAction.PickOwned({});
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
            searchAction.PickOwned({});
        }
    }
    // Without a menu the view picks nothing: the search's own chooser, if any, decides.
    if (taskHandler) taskHandler->DoComplete();
}

// ---- MenuElementSelectorView ----

void SelectBorderView::LateUpdate() {
    auto* group = m_group.Get();
    if (!group) return;
    const float target = IsShow() ? 1.0f : 0.0f;
    const float step = Engine::Time::DeltaTime() / k_fadeSec;
    const float alpha = group->Alpha();
    // The step is the share of the fade that this frame covers, and min and max stop it at the
    // target. A frame of 0.03 s moves alpha by 0.25, so a full fade takes four of them; a frame of
    // 0.5 s would move it by more than 4 and lands exactly on 1. Once alpha equals the target, the
    // max branch keeps it there.
    group->SetAlpha(alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step));
}

SelectBorderView& SelectBorderView::Build(Engine::SceneNode& parent, Engine::Vector2 size, float margin,
                                          Engine::Color color) {
    // Parsed once, on the first Build, and reused for each later frame. The 0.12 s of Show and
    // Hide equals k_fadeSec, so the states and the alpha fade take equally long.
    static const auto states = Engine::ClipSet::FromJson(R"({"default":"HideIdle","states":[
        {"name":"HideIdle","length":0},{"name":"Show","length":0.12},
        {"name":"ShowIdle","length":1,"loop":true},{"name":"Hide","length":0.12}]})");
    const Engine::Vector2 outer{size.x + margin, size.y + margin};
    auto& node = PlaceUi("SelectBorder", parent, {0.0f, 0.0f}, outer);
    node.GetTransform().SetAsFirstSibling();
    // A rim only: the parent's own plate draws under its children, so a filled frame would cover the
    // plate and leave its caption white on yellow.
    const float rim = margin / 2.0f;
    // Half the margin lies on each side, so the rim starts where size ends. For size 200 x 60 and
    // margin 8, outer is 208 x 68 and the rim 4: Top is 208 x 4 at y 32, Left is 4 x 60 at x -102.
    // The side edges are two rims shorter than outer, so no corner is drawn twice, which a
    // translucent colour would show.
    const struct {
        const char* name;
        Engine::Vector2 at;
        Engine::Vector2 size;
    } edges[] = {
        {"Top", {0.0f, (outer.y - rim) / 2.0f}, {outer.x, rim}},
        {"Bottom", {0.0f, -(outer.y - rim) / 2.0f}, {outer.x, rim}},
        {"Left", {-(outer.x - rim) / 2.0f, 0.0f}, {rim, outer.y - 2.0f * rim}},
        {"Right", {(outer.x - rim) / 2.0f, 0.0f}, {rim, outer.y - 2.0f * rim}},
    };
    for (const auto& edge : edges) {
        auto& image = PlaceUi(edge.name, node, edge.at, edge.size).AddComponent<Engine::Ui::Image>();
        image.SetColor(color);
        // The rim must not take the pointer from the button it surrounds.
        image.SetRaycastTarget(false);
    }
    auto& player = node.AddComponent<Engine::ClipPlayer>(states);
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    // Starts invisible; LateUpdate raises the alpha only after a Show.
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    auto& border = node.AddComponent<SelectBorderView>();
    border.SetClipPlayer(&player);
    border.SetGroup(&group);
    return border;
}

void MenuElementSelectorView::SetParts(MenuType menuType, SelectBorderView* selectBorderView) {
    m_menuType = menuType;
    m_selectBorderView = selectBorderView;
}

// False as long as Setup has found no hand action, which leaves the button without focus, unfocus
// or submit messages.
bool MenuElementSelectorView::IsHandLayerCurrent() const {
    return m_handAction && m_handAction->IsCurrentInputLayer();
}

void MenuElementSelectorView::Setup(IManageableBattleAction& manageable) {
    m_handAction = manageable.GetAction<PlayerThinkingHandAction>();
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        // The button is locked from the moment a card is ready to be used until its use ends, so
        // no pile or turn-end question opens in between.
        cardUsing->OnReadyCardUsingAsObservable()
            .Subscribe([this](const BattleCardPtr&) { SetInteractable(false); })
            .AddTo(*this);
        cardUsing->OnEndCardUsingAsObservable()
            .Subscribe([this](const BattleCardPtr&) { SetInteractable(true); })
            .AddTo(*this);
    }
    if (m_handAction) {
        m_handAction->OnChangedInputLayerAsObservable()
            .Subscribe([this](const std::optional<std::type_index>& layer) {
                // Leaving the hand layer also withdraws an open turn-end question, since its
                // answer would no longer count.
                const bool hand = IsLayer(layer, typeid(PlayerThinkingHandAction));
                SetInteractable(hand);
                if (!hand) CloseTurnEndQuestion();
            })
            .AddTo(*this);
        // The turn may end by itself (its last playable card played) while the question is up.
        m_handAction->OnTurnEndAsObservable().Subscribe([this](const bool&) { CloseTurnEndQuestion(); }).AddTo(*this);
    }
    OnSubmit().Subscribe([this](UI::SelectableUIBase* const&) { OpenMenuTask().Forget(); }).AddTo(*this);
}

void MenuElementSelectorView::Select(bool fromPointer) {
    // The qualified call is needed: a plain Selected would reach the override below, which calls
    // Select again without end. Select and Deselect change only the button and its frame, while
    // Selected and Deselected add the layer check and the message.
    BattleSelectableButtonHover::Selected(fromPointer);
    if (auto* border = m_selectBorderView.Get()) border->Show();
}

void MenuElementSelectorView::Deselect() {
    BattleSelectableButtonHover::Deselected();
    if (auto* border = m_selectBorderView.Get()) border->Hide();
}

void MenuElementSelectorView::Selected(bool fromPointer) {
    if (!IsHandLayerCurrent()) return;
    Select(fromPointer);
    switch (m_menuType) {
        case MenuType::Deck: UIInputMessage::DeckMenu::Focus::Publish(); break;
        case MenuType::Cemetery: UIInputMessage::CemeteryMenu::Focus::Publish(); break;
        case MenuType::Exclude: UIInputMessage::ExcludeMenu::Focus::Publish(); break;
        case MenuType::TurnEnd: UIInputMessage::TurnEnd::Focus::Publish(); break;
        default: throw Engine::ArgumentOutOfRangeError("m_menuType");
    }
}

void MenuElementSelectorView::Deselected() {
    if (!IsHandLayerCurrent()) return;
    Deselect();
    switch (m_menuType) {
        case MenuType::Deck: UIInputMessage::DeckMenu::Unfocus::Publish(); break;
        case MenuType::Cemetery: UIInputMessage::CemeteryMenu::Unfocus::Publish(); break;
        case MenuType::Exclude: UIInputMessage::ExcludeMenu::Unfocus::Publish(); break;
        case MenuType::TurnEnd: UIInputMessage::TurnEnd::Unfocus::Publish(); break;
        default: throw Engine::ArgumentOutOfRangeError("m_menuType");
    }
}

Engine::Task<> MenuElementSelectorView::OpenMenuTask() {
    if (!IsHandLayerCurrent()) co_return;
    // Deselect is used here, not Deselected, so that this step publishes no Unfocus of its own
    // ahead of the Submit.
    Deselect();
    DeselectAll();
    switch (m_menuType) {
        case MenuType::Deck: UIInputMessage::DeckMenu::Submit::Publish(); break;
        case MenuType::Cemetery: UIInputMessage::CemeteryMenu::Submit::Publish(); break;
        case MenuType::Exclude: UIInputMessage::ExcludeMenu::Submit::Publish(); break;
        case MenuType::TurnEnd: {
            // The battle scene brings no dialogs of its own.
            Dialog::DialogTemplates::EnsureDialogManager(GetNode());
            auto& dialog = Dialog::DialogManager::GetSystemDialog(k_turnEndDialog);
            // The question is on the screen a moment before it takes a key: an Enter pressed with the
            // click, or meant for a card, must not answer it unseen.
            m_turnEndQuestion = &dialog;
            // Stays 0 when the wait is cancelled, so a closed question counts the same as an
            // answer that does not end the turn.
            int index = 0;
            try {
                auto click = dialog.WaitClickTask(true, true, 0, k_turnEndDialogGuardSec);
                index = co_await click;
            } catch (const Engine::OperationCanceledError&) {
                // Closed because the turn went on: nothing to answer.
            }
            // Cleared before Submit is published: if that ends the turn at once,
            // CloseTurnEndQuestion finds no dialog left to close.
            m_turnEndQuestion = nullptr;
            // The layer is checked again because it may have changed while the question was open.
            if (index != 0 && IsHandLayerCurrent()) UIInputMessage::TurnEnd::Submit::Publish();
            break;
        }
        default: throw Engine::ArgumentOutOfRangeError("m_menuType");
    }
}

// Called on both a layer change and a turn end, which may follow each other. The handle is emptied
// before ForceClose, so a second call, even one made during the closing, does nothing.
void MenuElementSelectorView::CloseTurnEndQuestion() {
    Dialog::SystemDialog* dialog = m_turnEndQuestion.Get();
    m_turnEndQuestion = nullptr;
    if (dialog) dialog->ForceClose();
}

// ---- CharmTreeSelectorView ----

bool CharmTreeSelectorView::IsHandLayerCurrent() const { return m_handAction && m_handAction->IsCurrentInputLayer(); }

void CharmTreeSelectorView::Setup(IManageableBattleAction& manageable) {
    // Locked until the hand layer becomes current or a card use ends.
    SetInteractable(false);
    m_handAction = manageable.GetAction<PlayerThinkingHandAction>();
    // Collects the subscriptions for the battle's end disposables. If they stayed on the button
    // instead, a second Setup would add to them and one submit would publish twice.
    auto battle = std::make_shared<Engine::CompositeDisposable>();
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        battle->Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe(
            [this](const BattleCardPtr&) { SetInteractable(false); }));
        battle->Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [this](const BattleCardPtr&) { SetInteractable(true); }));
    }
    if (m_handAction) {
        battle->Add(m_handAction->OnSelectedCharmTreeAsObservable().Subscribe([this](const bool& selected) {
            if (selected)
                Selected(false);
            else
                Deselected();
        }));
        battle->Add(m_handAction->OnChangedInputLayerAsObservable().Subscribe(
            [this](const std::optional<std::type_index>& layer) {
                if (IsLayer(layer, typeid(PlayerThinkingHandAction))) {
                    SetInteractable(true);
                } else {
                    // The frame is hidden directly because Deselected returns at its layer check
                    // once another layer is current, and the frame would stay up.
                    if (auto* border = m_selectBorderView.Get()) border->Hide();
                    SetInteractable(false);
                }
            }));
    }
    battle->Add(OnSubmit().Subscribe([this](UI::SelectableUIBase* const&) { OpenMenu(); }));
    manageable.BattleEndDisposables().Add(battle);
}

void CharmTreeSelectorView::DisconnectBattle() {
    SetInteractable(false);
    // Without the action IsHandLayerCurrent is false, so Selected, Deselected and OpenMenu do
    // nothing until the next Setup.
    m_handAction = nullptr;
}

void CharmTreeSelectorView::Selected(bool fromPointer) {
    if (!IsHandLayerCurrent()) return;
    BattleSelectableButtonHover::Selected(fromPointer);
    if (auto* border = m_selectBorderView.Get()) border->Show();
    // The message carries whether the pointer caused the focus; a selection made through the hand
    // action passes false.
    UIInputMessage::CharmTree::Focus::Publish(fromPointer);
}

void CharmTreeSelectorView::Deselected() {
    if (!IsHandLayerCurrent()) return;
    BattleSelectableButtonHover::Deselected();
    if (auto* border = m_selectBorderView.Get()) border->Hide();
    UIInputMessage::CharmTree::Unfocus::Publish();
}

void CharmTreeSelectorView::OpenMenu() {
    if (IsHandLayerCurrent()) UIInputMessage::CharmTree::Submit::Publish();
}

// ---- BlackBeltEffectView ----

void BlackBeltEffectView::Setup(IManageableBattleAction& manageable) {
    // Reset first, so a Setup for another battle does not start with the flag of the last one.
    m_resultBegun = false;
    if (auto* result = manageable.GetAction<BattleResultAction>()) {
        result->OnBeforeResultAsObservable()
            .Subscribe([this](const auto&) { m_resultBegun = true; })
            .AddTo(*this);
    }
    SetupHUD(HUDType::BlackBeltEffect);
}

void BlackBeltEffectView::OnChange(const HUDChangeData& data, HUDType selfHUDType) {
    // Only requests that are not a show stop here; a show still goes to the base and its own
    // checks.
    if (m_resultBegun && !data.IsShow()) return;
    BattleHUD::OnChange(data, selfHUDType);
}

}  // namespace Zelt::App::Battle::View
