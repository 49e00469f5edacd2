#include "battle_view/CardHandView.h"

#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerFocusActions.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/anim/UiTween.h"
#include "engine/runtime/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View {

namespace {

CardView* AsCardView(ICardView* view) { return dynamic_cast<CardView*>(view); }

}  // namespace

void CardHandView::SetParts(const Parts& parts) {
    m_root = parts.root;
    m_cardSpawner = parts.cardSpawner;
    m_cemeteryPoint = parts.cemeteryPoint;
    m_excludePoint = parts.excludePoint;
    m_assignmentPoint = parts.assignmentPoint;
    m_deckPoint = parts.deckPoint;
    m_usePoint = parts.usePoint;
    if (auto* root = m_root.Get()) {
        auto& rootNode = root->GetNode();
        m_rootGroup = rootNode.GetComponent<Engine::Ui::CanvasGroup>();
        if (!m_rootGroup) m_rootGroup = &rootNode.AddComponent<Engine::Ui::CanvasGroup>();
        m_rootGroup.Get()->SetAlpha(0.0f);
        // Cards in flight park here: the hand's frame of reference, but no place in the fan.
        auto* parent = rootNode.Parent();
        auto& temp = PlaceUi("HandTempRoot", parent ? *parent : GetNode(), root->AnchoredPosition(),
                             root->SizeDelta());
        m_tempRoot = &temp;
    }
}

Engine::Transform* CardHandView::Root() const { return m_root.Get(); }

int CardHandView::ChildIndex(ICardView& view) const {
    auto& t = view.transform();
    return t.Parent() == m_root.Get() ? t.GetSiblingIndex() : -1;
}

// The fan's centre and the focused card's height are taken in the root's own coordinates, so that
// the fan stands where the root stands wherever the root is placed.
Engine::Vector3 CardHandView::Origin() {
    if (!m_origin) m_origin = Engine::Vector3{0.0f, -m_layout.Settings().handCurvature, 0.0f};
    return *m_origin;
}

float CardHandView::FocusCardPositionY() {
    if (!m_focusCardPositionY) {
        const float bottom = m_root ? m_root.Get()->Rect().YMin() : 0.0f;
        m_focusCardPositionY =
            bottom + m_layout.Settings().cardDimension.y * m_layout.Settings().focusMagnitude * 0.5f;
    }
    return *m_focusCardPositionY;
}

Engine::Vector3 CardHandView::CardEntryPoint() const {
    auto* root = m_root.Get();
    if (!root) return Engine::Vector3::Zero();
    const auto& positions = m_layout.CardPositions();
    if (positions.empty()) return root->Position();
    return root->TransformPoint(positions.back().Position) + Engine::Vector3{2.0f, 0.0f, 0.0f};
}

void CardHandView::ArrangeHand(int focus, bool fromPointer) {
    const float focusDuration = focus == m_focusIndex ? m_arrangeTime : 0.1f;
    m_focusIndex = focus;
    m_layout.SetupCardPositions(CardCount(), focus, Origin(), focus >= 0 ? FocusCardPositionY() : 0.0f);
    const auto& positions = m_layout.CardPositions();
    for (const auto& [guid, view] : Views) {
        const int i = ChildIndex(*view);
        if (i < 0 || i >= static_cast<int>(positions.size())) continue;
        auto& t = view->transform();
        Engine::Tween::Kill(t);
        const TRS& trs = positions[static_cast<std::size_t>(i)];
        const float d = i == focus ? focusDuration : m_arrangeTime;
        Engine::Tween::LocalMove(t, trs.Position, d);
        Engine::Tween::LocalRotate(t, trs.Rotation, d);
        Engine::Tween::Scale(t, trs.Scale, d);
        view->Focus(trs.IsFocus, fromPointer);
    }
}

void CardHandView::AddCard(ICardView& newCardView) {
    Register(&newCardView);
    if (auto* root = m_root.Get()) newCardView.transform().SetParent(root, true);
    ArrangeHand(m_focusIndex, false);
}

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
        view->transform().SetParent(&GetTransform(), true);
    }
    ArrangeHand(-1, false);
}

ICardView* CardHandView::GetFocusedCardView() const {
    if (m_focusIndex < 0) return nullptr;
    for (const auto& [guid, view] : Views)
        if (ChildIndex(*view) == m_focusIndex) return view;
    return nullptr;
}

Engine::Task<> CardHandView::FlyTo(ICardView& view, Engine::SceneNode* pile) {
    auto& t = view.transform();
    Engine::Tween::Kill(t);
    const Engine::Vector3 target = pile ? pile->GetTransform().Position() : t.Position();
    Engine::Tween::Scale(t, 0.4f, k_flightSeconds);
    Engine::Tween::LocalRotate(t, Engine::Quaternion::Identity(), k_flightSeconds);
    auto& move = Engine::Tween::Move(t, target, k_flightSeconds);
    auto flight = move.ToTask(DestroyToken());
    co_await flight;
}

Engine::Task<> CardHandView::CardMoveAsync(BattleCardPtr card, ITaskHandler* handler,
                                           Engine::SceneNode* pile) {
    ICardView* view = nullptr;
    if (!card || !TryGetView(card->Guid(), view)) {
        if (handler) handler->DoComplete();
        co_return;
    }
    Unregister(card->Guid());
    if (auto* temp = m_tempRoot.Get()) view->transform().SetParent(&temp->GetTransform(), true);
    const int focus = m_focusIndex;
    auto flight = FlyTo(*view, pile);
    co_await flight;
    if (auto* cardView = AsCardView(view); cardView && m_cardSpawner) m_cardSpawner.Get()->Return(*cardView);
    if (m_focusIndex == focus) ArrangeHand(-1, false);
    if (handler) handler->DoComplete();
}

Engine::Task<> CardHandView::OnDeckToHand(BattleCardPtr card, ITaskHandler* handler) {
    auto* spawner = m_cardSpawner.Get();
    if (!card || !spawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    auto& view = spawner->Rent(CardEntryPoint(), {1.0f, 1.0f}, Engine::Quaternion::Identity());
    auto setup = view.SetupTask(*card);
    co_await setup;
    view.Open(card.get(), OpenCardAnimType::Normal);
    AddCard(view);
    if (handler) handler->DoComplete();
}

Engine::Task<> CardHandView::OnCardUsing(BattleCardPtr card, ITaskHandler* handler) {
    ICardView* view = nullptr;
    if (!card || !TryGetView(card->Guid(), view)) {
        if (handler) handler->DoComplete();
        co_return;
    }
    // The use look: the card rises out of the fan and plays its use; it stays registered until the
    // model moves it to its pile.
    auto& t = view->transform();
    Engine::Tween::Kill(t);
    if (auto* use = m_usePoint.Get()) Engine::Tween::Move(t, use->GetTransform().Position(), k_flightSeconds);
    Engine::Tween::LocalRotate(t, Engine::Quaternion::Identity(), k_flightSeconds);
    auto played = view->Use();
    co_await played;
    if (handler) handler->DoComplete();
}

Engine::Task<> CardHandView::OnBeforeCardUsingEffectAbility(BattleCardPtr card) {
    auto move = CardMoveAsync(std::move(card), nullptr, m_cemeteryPoint.Get());
    co_await move;
}

void CardHandView::AllSelectableChange(IManageableBattleAction& manageable, bool isSelectable) {
    const auto& hand = manageable.ReadOnlyHand();
    for (int i = 0; i < hand.Count(); ++i) {
        ICardView* view = nullptr;
        if (hand[i] && TryGetView(hand[i]->Guid(), view)) view->SetInteractable(isSelectable);
    }
}

void CardHandView::AllOpen(IManageableBattleAction& manageable) {
    const auto& hand = manageable.ReadOnlyHand();
    for (int i = 0; i < hand.Count(); ++i) {
        ICardView* view = nullptr;
        if (hand[i] && TryGetView(hand[i]->Guid(), view)) view->Open(hand[i].get(), OpenCardAnimType::Normal);
    }
    ArrangeHand(m_focusIndex, false);
}

void CardHandView::OnHUDChange(const HUDChangeData& data) {
    if (!Helper::ShouldHUDChange(data, HUDType::CardHand, IsActiveAndEnabled())) return;
    if (data.IsShow() == m_isShow) return;
    m_isShow = data.IsShow();
    if (auto* group = m_rootGroup.Get()) Engine::Tween::Fade(*group, m_isShow ? 1.0f : 0.0f, 0.2f);
}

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
    followFocus(manageable.GetAction<PlayerFocusHandCardAction>());
    followFocus(manageable.GetAction<PlayerFocusHandNormalCardAction>());
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        d.Add(cardUsing->OnBeforeCardUsingEffectAbilityAsObservable().Subscribe(
            [this](const BattleCardPtr& card) { OnBeforeCardUsingEffectAbility(card).Forget(); }));
        d.Add(cardUsing->OnStartCardUsingAsObservable().Subscribe(
            [this](const CardUsingStartEvent& e) { OnCardUsing(std::get<0>(e), std::get<1>(e)).Forget(); }));
        d.Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe(
            [this, pManageable](const BattleCardPtr&) { AllSelectableChange(*pManageable, false); }));
        d.Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [this, pManageable](const BattleCardPtr&) { AllSelectableChange(*pManageable, true); }));
    }
    if (auto* a = manageable.GetAction<CardToCemeteryAction>())
        d.Add(a->OnCardToCemeteryAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_cemeteryPoint.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<CardToExcludeAction>())
        d.Add(a->OnCardToExcludeAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_excludePoint.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<CardToAssignmentAction>())
        d.Add(a->OnCardToAssignmentAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_assignmentPoint.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<CardToDeckAction>())
        d.Add(a->OnCardToDeckAsObservable().Subscribe([this](const CardHandOffEvent& e) {
            CardMoveAsync(std::get<0>(e), std::get<1>(e), m_deckPoint.Get()).Forget();
        }));
    if (auto* a = manageable.GetAction<DeckToHandAction>())
        d.Add(a->OnDeckToHandAsObservable().Subscribe([this](const DeckToHandAction::DeckToHandEvent& e) {
            OnDeckToHand(std::get<0>(e), std::get<1>(e)).Forget();
        }));
    d.Add(Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [this](const HUDChangeData& data) { OnHUDChange(data); }));
}

}  // namespace Zelt::App::Battle::View
