/*
 * Shows the player's hand as a fan of cards under one root and keeps it in step with the battle's
 * actions. SetParts and SetFlights supply the scene pieces, then SetupView subscribes to the
 * actions, and from there events drive everything. Most changes end in ArrangeHand, which lays the
 * fan out for the current focus index; a card's place is its sibling index under the root. Moves
 * into and out of the hand run as unawaited tasks that report back through a task handler. A small
 * busy state keeps one click made while a played card resolves and replays it when the turn's hand
 * takes input again.
 */
#include "battle_view/CardHandView.h"

#include "battle/input/CardChoiceAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle_view/BattleButtonViews.h"
#include "battle_view/CardEffectView.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/anim/UiTween.h"
#include "engine/runtime/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Battle::View {

namespace {

// Null for a registered view of another type. The callers rely on that: only a real CardView may
// go back to the card spawner.
CardView* AsCardView(ICardView* view) { return dynamic_cast<CardView*>(view); }

}  // namespace

// Missing parts are tolerated: without a cancel button or a root, the matching block is skipped.
void CardHandView::SetParts(const Parts& parts) {
    m_root = parts.root;
    m_cardSpawner = parts.cardSpawner;
    m_handSelectView = parts.handSelectView;
    m_cancelButton = parts.cancelButton;
    if (auto* cancel = m_cancelButton.Get()) {
        if (auto* button = cancel->GetComponent<Engine::Ui::Button>())
            m_cancelClick = button->OnClick().Connect([this] { OnCancelButton(); });
        // Starts hidden; the target choice's subscriptions in SetupView show and hide it.
        cancel->SetActive(false);
        // A battle decided during a target choice leaves the choice only with the play: the button
        // fades with the hand meanwhile.
        HudLook::FadeWith(*cancel, this);
    }
    if (auto* root = m_root.Get()) {
        auto& rootNode = root->GetNode();
        m_rootGroup = rootNode.GetComponent<Engine::Ui::CanvasGroup>();
        // A group already on the root is reused, so that the fades in SetupView drive the one that
        // is there.
        if (!m_rootGroup) m_rootGroup = &rootNode.AddComponent<Engine::Ui::CanvasGroup>();
        // The hand starts transparent and appears with the first show event, which fades this
        // group to 1.
        m_rootGroup.Get()->SetAlpha(0.0f);
        // Cards in flight park here: the hand's frame of reference, but no place in the fan.
        auto* parent = rootNode.Parent();
        // A sibling of the root with the same position and size. Being outside the root, cards
        // moved here get -1 from ChildIndex, so ArrangeHand leaves their flight tweens alone.
        auto& temp = PlaceUi("HandTempRoot", parent ? *parent : GetNode(), root->AnchoredPosition(),
                             root->SizeDelta());
        m_tempRoot = &temp;
    }
}

// Any of these may be null. CardMoveAsync then skips the flight but still takes the card out of
// the hand and completes its handler.
void CardHandView::SetFlights(const Flights& flights) {
    m_cardEffectView = flights.cardEffectView;
    m_cardCemeteryView = flights.cemetery;
    m_cardExcludeView = flights.exclude;
    m_cardAssignmentView = flights.assignment;
    m_cardDeckView = flights.deck;
}

Engine::SceneNode& CardHandView::BuildCancelButton(Engine::SceneNode& parent, Engine::Vector2 at) {
    // Small enough to sit between the enemy panels and the turn-end button.
    auto& node = PlaceUi("CancelButton", parent, at, {72.0f, 72.0f});
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetColor(Engine::Color(0.55f, 0.16f, 0.16f, 0.95f));
    node.AddComponent<Engine::Ui::Button>().SetSelectsOnPress(false);
    auto& mark = PlaceUi("Mark", node, {0.0f, 0.0f}, {72.0f, 72.0f}).AddComponent<Engine::Ui::Text>();
    mark.SetText("X");
    mark.SetFontSize(44.0f);
    mark.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    // The mark covers the whole 72 by 72 button, so it must let the pointer through to the button
    // beneath.
    mark.SetRaycastTarget(false);
    return node;
}

Engine::Transform* CardHandView::Root() const { return m_root.Get(); }

// The sibling index doubles as the card's slot in the fan, so the root's children should be cards
// alone: any other child would shift the slots of the cards after it. A card parked elsewhere, for
// instance in flight, gives -1.
int CardHandView::ChildIndex(ICardView& view) const {
    auto& t = view.transform();
    return t.Parent() == m_root.Get() ? t.GetSiblingIndex() : -1;
}

// The fan's centre and the focused card's height are taken in the root's own coordinates, so that
// the fan stands where the root stands wherever the root is placed.
Engine::Vector3 CardHandView::Origin() {
    // Worked out once and kept, so a later change of handCurvature has no effect here. A curvature
    // of 1000 puts the centre at (0, -1000, 0), below the root.
    if (!m_origin) m_origin = Engine::Vector3{0.0f, -m_layout.Settings().handCurvature, 0.0f};
    return *m_origin;
}

float CardHandView::FocusCardPositionY() {
    // Kept after the first call, so the root must have its final size before a card is first
    // focused. With a bottom of -100, a card height of 200 and a magnitude of 1.5 the result is
    // -100 + 200 * 1.5 * 0.5 = 50: half the enlarged card's height above the root's lower edge.
    if (!m_focusCardPositionY) {
        const float bottom = m_root ? m_root.Get()->Rect().YMin() : 0.0f;
        m_focusCardPositionY =
            bottom + m_layout.Settings().cardDimension.y * m_layout.Settings().focusMagnitude * 0.5f;
    }
    return *m_focusCardPositionY;
}

// A world position two units to the right of the last slot, so that a new card slides in from
// beyond the fan's end. The slots are those of the latest ArrangeHand; before any layout the
// root's own position serves.
Engine::Vector3 CardHandView::CardEntryPoint() const {
    auto* root = m_root.Get();
    if (!root) return Engine::Vector3::Zero();
    const auto& positions = m_layout.CardPositions();
    if (positions.empty()) return root->Position();
    return root->TransformPoint(positions.back().Position) + Engine::Vector3{2.0f, 0.0f, 0.0f};
}

// Lays out every registered card under the root again; a focus of -1 means none. Calling it
// repeatedly is fine, since each call replaces the tweens of the one before.
void CardHandView::ArrangeHand(int focus, bool fromPointer) {
    // Must be read before m_focusIndex is overwritten. A card that has just gained the focus rises
    // in 0.1 seconds; if the focus stays where it was, the card moves at the pace of the others.
    const float focusDuration = focus == m_focusIndex ? m_arrangeTime : 0.1f;
    m_focusIndex = focus;
    m_layout.SetupCardPositions(CardCount(), focus, Origin(), focus >= 0 ? FocusCardPositionY() : 0.0f);
    const auto& positions = m_layout.CardPositions();
    for (const auto& [guid, view] : Views) {
        const int i = ChildIndex(*view);
        // Skips cards outside the root, and those whose index lies beyond the slots just computed:
        // with five slots, index 5 has no place.
        if (i < 0 || i >= static_cast<int>(positions.size())) continue;
        auto& t = view->transform();
        // Stops the previous layout's tweens, and also the endless pulse from OnConfirmToUseCard,
        // which would otherwise fight the new scale.
        Engine::Tween::Kill(t);
        const TRS& trs = positions[static_cast<std::size_t>(i)];
        const float d = i == focus ? focusDuration : m_arrangeTime;
        Engine::Tween::LocalMove(t, trs.Position, d);
        Engine::Tween::LocalRotate(t, trs.Rotation, d);
        Engine::Tween::Scale(t, trs.Scale, d);
        // Told to every card, not just the focused one, so that the card losing the focus hears of
        // it too.
        view->Focus(trs.IsFocus, fromPointer);
    }
}

// Registration comes first because ArrangeHand walks the registered views. The card keeps its
// world position when it changes parent and then glides to its slot from where it was.
void CardHandView::AddCard(ICardView& newCardView) {
    Register(&newCardView);
    if (auto* root = m_root.Get()) newCardView.transform().SetParent(root, true);
    ArrangeHand(m_focusIndex, false);
}

// Takes a card out at once, without a flight. The view pointer is fetched before Unregister, since
// the guid finds nothing afterwards.
void CardHandView::RemoveAndArrangeCard(const std::string& guid) {
    ICardView* view = nullptr;
    if (!TryGetView(guid, view)) {
        Engine::Log::Warning("CardHandView.Remove:Guid[" + guid + "] not found.");
        return;
    }
    Unregister(guid);
    if (auto* card = AsCardView(view); card && m_cardSpawner) {
        m_cardSpawner.Get()->Return(*card);
    } else {
        // A used special card is deactivated and parked: it is drawn no more.
        view->Hide();
        // Leaving the root frees the view's sibling index, so the cards after it close the gap.
        view->transform().SetParent(&GetTransform(), true);
    }
    ArrangeHand(-1, false);
}

// Looks the card up by slot instead of storing a pointer, so a card returned to the spawner can't
// be left behind as the focused one. Null if no card stands in the focused slot.
ICardView* CardHandView::GetFocusedCardView() const {
    if (m_focusIndex < 0) return nullptr;
    for (const auto& [guid, view] : Views)
        if (ChildIndex(*view) == m_focusIndex) return view;
    return nullptr;
}

void CardHandView::PlayCardChoiceAnimation(const BattleCardPtr& card, bool isPlay) {
    ICardView* view = nullptr;
    if (auto* effect = m_cardEffectView.Get(); effect && card && TryGetView(card->Guid(), view))
        effect->PlayCardChoiceAnimation(view, isPlay);
}

// Flies a card out of the hand to a pile and gives its view back. The handler, if there is one, is
// completed on every path that returns, even when the card has no view, so that whoever waits on
// it can go on. The card is taken by value to stay alive across the wait.
Engine::Task<> CardHandView::CardMoveAsync(BattleCardPtr card, ITaskHandler* handler,
                                           CardMovePointViewBase* pile) {
    ICardView* view = nullptr;
    if (!card || !TryGetView(card->Guid(), view)) {
        if (handler) handler->DoComplete();
        co_return;
    }
    // Done before the wait: a second request for the same card then finds no view and completes at
    // once instead of starting another flight.
    Unregister(card->Guid());
    if (auto* temp = m_tempRoot.Get()) view->transform().SetParent(&temp->GetTransform(), true);
    // Compared again after the flight. If the focus went from 2 to 0 meanwhile, ArrangeHand has
    // already run for 0, and arranging with -1 would take that focus away.
    const int focus = m_focusIndex;
    if (auto* effect = m_cardEffectView.Get(); effect && pile) {
        auto flight = effect->MoveEffectAsync(*view, *pile);
        co_await flight;
    }
    // Returned after the flight and not before, because the flight still draws this view.
    if (auto* cardView = AsCardView(view); cardView && m_cardSpawner) m_cardSpawner.Get()->Return(*cardView);
    if (m_focusIndex == focus) ArrangeHand(-1, false);
    // Comes last, so that the fan is already closing when the waiting action continues.
    if (handler) handler->DoComplete();
}

// Deals one card into the hand. Until AddCard runs, the view isn't registered, so lookups by guid
// such as those in AllOpen pass it over.
Engine::Task<> CardHandView::OnDeckToHand(BattleCardPtr card, ITaskHandler* handler) {
    auto* spawner = m_cardSpawner.Get();
    if (!card || !spawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    auto& view = spawner->Rent(CardEntryPoint(), {1.0f, 1.0f}, Engine::Quaternion::Identity());
    auto setup = view.SetupTask(*card);
    // The card's content has to be ready before Open shows its face and AddCard puts it in the
    // fan.
    co_await setup;
    view.Open(card.get(), OpenCardAnimType::Normal);
    AddCard(view);
    // By now the card is registered and has its slot, though its move there may still be running.
    if (handler) handler->DoComplete();
}

// Plays the use of a card and completes the handler when the effect is over. A card without a view
// completes immediately.
Engine::Task<> CardHandView::OnCardUsing(BattleCardPtr card, ITaskHandler* handler) {
    ICardView* view = nullptr;
    if (!card || !TryGetView(card->Guid(), view)) {
        if (handler) handler->DoComplete();
        co_return;
    }
    // The card stays registered until the model moves it to its pile.
    PlayCardChoiceAnimation(card, false);
    if (auto* effect = m_cardEffectView.Get()) {
        auto played = effect->UseEffect(*view);
        co_await played;
    } else {
        auto played = view->Use();
        co_await played;
    }
    if (handler) handler->DoComplete();
}

// Sends the card to the cemetery before its ability takes effect, unless IsFixedDeckMove keeps it
// in place.
Engine::Task<> CardHandView::OnBeforeCardUsingEffectAbility(BattleCardPtr card) {
    PlayCardChoiceAnimation(card, false);
    if (!card || card->IsFixedDeckMove) co_return;
    // No handler, as nothing waits for this flight. When CardToCemeteryAction later reports the
    // same card, CardMoveAsync finds it unregistered and just completes that event's handler.
    auto move = CardMoveAsync(std::move(card), nullptr, m_cardCemeteryView.Get());
    co_await move;
}

// Goes through the model's lists, not the registered views, so a card already on its way to a pile
// isn't touched. Cards without a view yet are skipped.
void CardHandView::AllSelectableChange(IManageableBattleAction& manageable, bool isSelectable) {
    // The special cards drawn into the hand stand first, keyed by their special-card ID.
    const auto& specials = manageable.ReadOnlySpecialCardList();
    for (int i = 0; i < specials.Count(); ++i) {
        ICardView* view = nullptr;
        if (specials[i] && TryGetView(specials[i]->SpecialCardID(), view)) view->SetInteractable(isSelectable);
    }
    const auto& hand = manageable.ReadOnlyHand();
    for (int i = 0; i < hand.Count(); ++i) {
        ICardView* view = nullptr;
        if (hand[i] && TryGetView(hand[i]->Guid(), view)) view->SetInteractable(isSelectable);
    }
}

// Special cards have no battle card to show, so they open with null. The fan is laid out again
// afterwards with the focus kept.
void CardHandView::AllOpen(IManageableBattleAction& manageable) {
    const auto& specials = manageable.ReadOnlySpecialCardList();
    for (int i = 0; i < specials.Count(); ++i) {
        ICardView* view = nullptr;
        if (specials[i] && TryGetView(specials[i]->SpecialCardID(), view)) view->Open(nullptr, OpenCardAnimType::Normal);
    }
    const auto& hand = manageable.ReadOnlyHand();
    for (int i = 0; i < hand.Count(); ++i) {
        ICardView* view = nullptr;
        if (hand[i] && TryGetView(hand[i]->Guid(), view)) view->Open(hand[i].get(), OpenCardAnimType::Normal);
    }
    ArrangeHand(m_focusIndex, false);
}

// Pulses the focused card while its use awaits confirmation. With a focusMagnitude of 1.2 the
// scale swings down to 1.14 and back, without end, so leaving the confirmation has to stop it.
void CardHandView::OnConfirmToUseCard(bool isConfirm) {
    ICardView* view = GetFocusedCardView();
    if (!view) return;
    auto& t = view->transform();
    Engine::Tween::Kill(t);
    const float m = m_layout.Settings().focusMagnitude;
    if (isConfirm) {
        Engine::Tween::Scale(t, m * 0.95f, 0.5f)
            .SetEase(Engine::Ease::InOutFlash, 2.0f)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    } else {
        // Back to the focused size and not to 1, because the card still holds the focus.
        Engine::Tween::Scale(t, m, 0.5f);
    }
}

// The destroy token ends the wait with this view. The reference is used after the wait, so the
// battle must still exist in the next frame.
Engine::Task<> CardHandView::OpenNextFrame(IManageableBattleAction& manageable) {
    auto frame = Engine::NextFrame(DestroyToken());
    co_await frame;
    AllOpen(manageable);
}

// Only asks for the focus to be dropped; the button itself is hidden when the target choice exits.
void CardHandView::OnCancelButton() { UIInputMessage::TokenStatus::Unfocus::Publish(); }

// Views that aren't pointer buttons are passed over. The callback runs while Views is being
// walked, so it must not register or unregister cards.
void CardHandView::ForEachButton(const std::function<void(ICardView&, CardPointerButton&)>& fn) const {
    for (const auto& [guid, view] : Views)
        if (auto* button = dynamic_cast<CardPointerButton*>(view)) fn(*view, *button);
}

void CardHandView::OnChangedInputLayer(IManageableBattleAction& manageable, bool isHandLayer) {
    if (isHandLayer) {
        AllSelectableChange(manageable, true);
        ForEachButton([](ICardView&, CardPointerButton& button) {
            button.IsWaitHandAction = false;
            // Disarms the card, so that a first click made under the previous layer doesn't count
            // towards this one.
            button.IsClickable = false;
        });
        return;
    }
    // Another layer (a target choice, a menu): the cards stay interactable but only report clicks
    // that choose the target or leave the choice.
    ForEachButton([](ICardView& view, CardPointerButton& button) {
        view.SetInteractable(true);
        button.IsWaitHandAction = true;
        button.IsClickable = false;
    });
}

// Keeps a click only between a card being ready for use and the next change of input layer. The
// latest click wins. The guid is stored, not the button, because the view may return to the
// spawner before the replay.
void CardHandView::KeepBusyClick(const CardPointerButton* button) {
    if (!m_playResolving) return;
    for (const auto& [guid, view] : Views)
        if (dynamic_cast<const CardPointerButton*>(view) == button) m_keptClickGuid = guid;
}

// The hand's loop focuses its card again when it takes input: the kept click comes after that.
Engine::Task<> CardHandView::ReplayKeptClickNextFrame(IManageableBattleAction& manageable) {
    auto frame = Engine::NextFrame(DestroyToken());
    co_await frame;
    // Taken and cleared before the checks below, so a click is replayed at most once and is
    // dropped if a check fails. The explicit clear is needed because a moved-from string has no
    // guaranteed content.
    const std::string guid = std::move(m_keptClickGuid);
    m_keptClickGuid.clear();
    auto* thinking = manageable.GetAction<PlayerThinkingHandAction>();
    // Checked again because the layer may have changed during the frame of waiting; the card may
    // also have left the hand, which the lookup below covers.
    if (guid.empty() || !thinking || !thinking->IsCurrentInputLayer()) co_return;
    ICardView* view = nullptr;
    if (!TryGetView(guid, view)) co_return;
    if (auto* button = dynamic_cast<CardPointerButton*>(view)) button->ReplayClick();
}

// Connects the hand to the battle. Actions the battle doesn't have are skipped. The subscriptions
// live in m_disposables and several hold a pointer to manageable, which must outlive them. Calling
// this twice would handle each event twice.
void CardHandView::SetupView(IManageableBattleAction& manageable) {
    auto& d = this->m_disposables;
    auto* pManageable = &manageable;
    // The hand follows the hand cursor of the player turn and of the hand choices.
    auto followFocus = [this, &d](const PlayerFocusHandCardAction* focus) {
        if (!focus) return;
        d.Add(focus->OnFocusAsObservable().Subscribe([this](const PlayerFocusHandCardAction::FocusEvent& e) {
            ArrangeHand(std::get<1>(e), std::get<3>(e));
        }));
        d.Add(focus->OnLostFocusAsObservable().Subscribe([this](const Engine::Unit&) { ArrangeHand(-1, false); }));
    };
    // Both cursors feed the same m_focusIndex, so the latest event from either one decides the
    // layout.
    followFocus(manageable.GetAction<PlayerFocusHandCardAction>());
    followFocus(manageable.GetAction<PlayerFocusHandNormalCardAction>());
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        d.Add(cardUsing->OnBeforeCardUsingEffectAbilityAsObservable().Subscribe(
            [this](const BattleCardPtr& card) { OnBeforeCardUsingEffectAbility(card).Forget(); }));
        d.Add(cardUsing->OnStartCardUsingAsObservable().Subscribe(
            [this](const CardUsingStartEvent& e) { OnCardUsing(std::get<0>(e), std::get<1>(e)).Forget(); }));
        d.Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe(
            [this, pManageable](const BattleCardPtr&) {
                // Opens the busy span: from here until the next layer change KeepBusyClick accepts
                // clicks. A click left from an earlier play is dropped first.
                m_playResolving = true;
                m_keptClickGuid.clear();
                AllSelectableChange(*pManageable, false);
            }));
        d.Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [this, pManageable](const BattleCardPtr&) { AllSelectableChange(*pManageable, true); }));
    }
    if (auto* choice = manageable.GetAction<CardChoiceAction>()) {
        d.Add(choice->OnCardChoiceAsObservable().Subscribe(
            [this](const BattleCardPtr& card) { PlayCardChoiceAnimation(card, true); }));
        d.Add(choice->OnCardChoiceCancelAsObservable().Subscribe(
            [this](const BattleCardPtr& card) { PlayCardChoiceAnimation(card, false); }));
    }
    // The four pile moves differ only in their target. Each pile is read when its event arrives,
    // so SetFlights may also run after SetupView.
    if (auto* a = manageable.GetAction<CardToCemeteryAction>())
        d.Add(a->OnCardToCemeteryAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_cardCemeteryView.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<CardToExcludeAction>())
        d.Add(a->OnCardToExcludeAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_cardExcludeView.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<CardToAssignmentAction>())
        d.Add(a->OnCardToAssignmentAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_cardAssignmentView.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<CardToDeckAction>())
        d.Add(a->OnCardToDeckAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_cardDeckView.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<DeckToHandAction>())
        d.Add(a->OnDeckToHandAsObservable().Subscribe([this](const DeckToHandAction::DeckToHandEvent& e) {
            OnDeckToHand(std::get<0>(e), std::get<1>(e)).Forget();
        }));
    // The hand choices of abilities: the overlay frames the hand while one runs.
    auto* handSelect = manageable.GetAction<PlayerThinkingHandSelectAction>();
    auto* handDiscard = manageable.GetAction<PlayerThinkingHandDiscardAction>();
    // Generic because the select and discard choices are separate action types with the same
    // events.
    auto followChoice = [this, &d](const auto* choice) {
        if (!choice) return;
        d.Add(choice->OnEntryAsObservable().Subscribe([this](const Engine::Unit&) {
            if (m_handSelectView) m_handSelectView->ShowUI();
        }));
        d.Add(choice->OnExitAsObservable().Subscribe([this](const Engine::Unit&) {
            if (m_handSelectView) m_handSelectView->HideUI();
        }));
        d.Add(choice->OnAbilityEntryAsObservable().Subscribe(
            [this](Mst::Class::CardAbility::CardAbilityType type) {
                if (m_handSelectView) m_handSelectView->UpdateTitle(type);
            }));
    };
    followChoice(handSelect);
    followChoice(handDiscard);
    if (auto* thinking = manageable.GetAction<PlayerThinkingHandAction>()) {
        d.Add(thinking->OnFailedUseCardAsObservable().Subscribe([this](const BattleCardPtr& card) {
            ICardView* view = nullptr;
            if (card && TryGetView(card->Guid(), view)) view->Shake();
        }));
        d.Add(thinking->OnTurnEndAsObservable().Subscribe([](bool) {
            if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->DeselectAll();
        }));
    }
    if (handSelect)
        d.Add(handSelect->OnSubmitAsObservable().Subscribe([this](const BattleCardPtr& card) {
            ICardView* view = nullptr;
            if (!card || !TryGetView(card->Guid(), view)) return;
            // Drops the focus and lays out the fan before the overlay takes over this card's view.
            ArrangeHand(-1, false);
            if (m_handSelectView && card) m_handSelectView->HideCard(*card, *view);
        }));
    if (handDiscard)
        d.Add(handDiscard->OnSubmitAsObservable().Subscribe([this](const BattleCardPtr&) {
            ArrangeHand(-1, false);
            if (m_handSelectView) m_handSelectView->SubmitDiscard();
        }));
    if (auto* confirm = manageable.GetAction<PlayerConfirmFieldAffectAction>()) {
        d.Add(confirm->OnEntryAsObservable().Subscribe([this](const Engine::Unit&) { OnConfirmToUseCard(true); }));
        d.Add(confirm->OnExitAsObservable().Subscribe([this](const Engine::Unit&) { OnConfirmToUseCard(false); }));
    }
    // The cancel button stands while a played card waits for its target.
    if (auto* target = manageable.GetAction<PlayerThinkingFieldAffectAction>()) {
        d.Add(target->OnSelectedTokenAsObservable().Subscribe(
            [this](const PlayerThinkingFieldAffectAction::SelectedTokenEvent&) {
                if (auto* button = m_cancelButton.Get()) button->SetActive(true);
            }));
        d.Add(target->OnExitAsObservable().Subscribe([this](const Engine::Unit&) {
            if (auto* button = m_cancelButton.Get()) button->SetActive(false);
        }));
        // Once the card is played there is nothing to back out of: the choice's layer stays current
        // through the strike, the button does not.
        if (auto* use = manageable.GetAction<CardUsingAction>())
            d.Add(use->OnReadyCardUsingAsObservable().Subscribe([this](const BattleCardPtr&) {
                if (auto* button = m_cancelButton.Get()) button->SetActive(false);
            }));
    }
    if (auto* a = manageable.GetAction<CardScrollAction>())
        d.Add(a->OnScrollVerticalAsObservable()
                  .Where([](const CardScrollAction::ScrollEvent& e) {
                      // Scrolling meant for another layer, such as a hand choice or a pile list,
                      // must not move the focused card's text.
                      return e.first == std::type_index(typeid(PlayerThinkingHandAction));
                  })
                  .Subscribe([this](const CardScrollAction::ScrollEvent& e) {
                      if (auto* view = GetFocusedCardView()) view->ScrollVertical(e.second);
                  }));
    // The cards take the hand's input only while a hand layer is current.
    if (auto* thinking = manageable.GetAction<PlayerThinkingHandAction>()) {
        d.Add(thinking->OnChangedInputLayerAsObservable().Subscribe(
            [this, pManageable](const std::optional<std::type_index>& type) {
                // No layer at all: nothing is left to replay the click into, so both the click and
                // the busy span end.
                if (!type) {
                    m_keptClickGuid.clear();
                    m_playResolving = false;
                    return;
                }
                const bool isHandLayer = *type == std::type_index(typeid(PlayerThinkingHandAction)) ||
                                         *type == std::type_index(typeid(PlayerThinkingHandSelectAction)) ||
                                         *type == std::type_index(typeid(PlayerThinkingHandDiscardAction));
                OnChangedInputLayer(*pManageable, isHandLayer);
                // Only the turn's own hand takes the kept click: a hand choice that a card's effect
                // opens is another question.
                const bool turnHand = *type == std::type_index(typeid(PlayerThinkingHandAction));
                // The guid has to stay set here, as the replay reads it one frame later. Say card
                // B is clicked while A resolves: B's guid is kept, the layer returns to
                // PlayerThinkingHandAction, and B is clicked in the next frame. If a hand select
                // opens instead, B is forgotten.
                if (turnHand && !m_keptClickGuid.empty()) ReplayKeptClickNextFrame(*pManageable).Forget();
                else m_keptClickGuid.clear();
                m_playResolving = false;
            }));
    }

    SetupHUD(HUDType::CardHand);
    // The hand's look of a show or hide: a fade of its root.
    d.Add(OnShowBeforeAsObservable().Subscribe([this](const Engine::Unit&) {
        if (auto* group = m_rootGroup.Get()) Engine::Tween::Fade(*group, 1.0f, 0.2f);
    }));
    d.Add(OnHideBeforeAsObservable().Subscribe([this](const Engine::Unit&) {
        if (auto* group = m_rootGroup.Get()) Engine::Tween::Fade(*group, 0.0f, 0.2f);
    }));
    d.Add(Engine::MessageBroker::Default()
              .Receive<HUDChangeData>()
              .Where([](const HUDChangeData& data) {
                  // A HUD change may name several kinds at once; the cards are opened again if the
                  // hand is among those shown.
                  return data.IsShow() && BattleEnumExtensions::HasHUDType(data.HUDType(), HUDType::CardHand);
              })
              .Subscribe([this, pManageable](const HUDChangeData&) { OpenNextFrame(*pManageable).Forget(); }));
    d.Add(Engine::MessageBroker::Default().Receive<CardPointerButton::BusyClick>().Subscribe(
        [this](const CardPointerButton::BusyClick& click) { KeepBusyClick(click.button); }));
    // Only one card is armed at a time.
    d.Add(Engine::MessageBroker::Default().Receive<CardPointerButton*>().Subscribe(
        [this](CardPointerButton* sender) {
            // Disarms every other card and leaves the sender as it is, so arming B after A means
            // that A needs its first click again.
            ForEachButton([sender](ICardView&, CardPointerButton& button) {
                if (&button != sender) button.IsClickable = false;
            });
        }));
}

}  // namespace Zelt::App::Battle::View
