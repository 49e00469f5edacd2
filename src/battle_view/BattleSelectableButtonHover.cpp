/*
 * Sorts pointer entries and clicks by IsWaitHandAction: while it is set they only publish token
 * status messages, otherwise an entry selects and arms the button and a click submits it.
 * IsClickable carries the arming from OnHover to OnClick, which uses it up.
 */
#include "battle_view/BattleSelectableButtonHover.h"

#include "battle/input/UIInputMessage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/ObservableSources.h"

namespace Zelt::App::Battle::View {

BattleSelectableButtonHover::MenuOpenedQuery& BattleSelectableButtonHover::MenuQuery() {
    static MenuOpenedQuery query;
    return query;
}

void BattleSelectableButtonHover::ChangeInteractable(bool interactable) {
    SetInteractable(interactable);
    if (!Interactable() && IsSelected()) Deselected();
}

void BattleSelectableButtonHover::OnPointerExit(Engine::Ui::PointerEvent& e) {
    if (CanPointerExit()) SelectableButtonHover::OnPointerExit(e);
}

void BattleSelectableButtonHover::Awake() {
    SelectableButtonHover::Awake();
    auto& d = m_subscriptions;
    // Chosen once in Awake; a later change of IsOnDeselected has no effect.
    auto targetStream = IsOnDeselected() ? OnClickAsObservable() : OnPointerEnter();
    d.Add(targetStream.Subscribe([this](UI::SelectableUIBase*) {
        if (IsWaitHandAction) OnTargetMode();
    }));
    d.Add(OnPointerEnter().Subscribe([this](UI::SelectableUIBase*) {
        if (!IsWaitHandAction) OnHover();
    }));
    d.Add(OnClickAsObservable().Subscribe([this](UI::SelectableUIBase*) {
        if (!IsWaitHandAction && IsSelected()) OnClick();
    }));
    d.Add(Engine::Rx::ObserveEveryValueChanged(
              [] {
                  // Calling an empty std::function throws, so an unset query counts as a closed
                  // menu.
                  const auto& query = MenuQuery();
                  return query && query();
              },
              *this)
              .Subscribe([this](bool opened) { ChangeInteractable(!opened); }));
}

void BattleSelectableButtonHover::OnDestroy() {
    // The callbacks capture this, so they end before the base is torn down.
    m_subscriptions.Dispose();
    SelectableButtonHover::OnDestroy();
}

void BattleSelectableButtonHover::OnTargetMode() {
    IsClickable = false;
    if (IsSelected())
        UIInputMessage::TokenStatus::Attack::Publish();
    else
        UIInputMessage::TokenStatus::Unfocus::Publish();
}

void BattleSelectableButtonHover::OnHover() {
    // The pointer's arrival selects and arms the button, so the next click acts; a button focused by the
    // keys or the pad is armed only once the pointer comes onto it.
    if (!IsSelected()) Selected(true);
    // Read back rather than set to true, because an override of Selected may refuse, as the menu
    // buttons do outside the hand layer.
    IsClickable = IsSelected();
}

void BattleSelectableButtonHover::OnClick() {
    if (IsClickable) {
        // Disarmed before Submit, so another click needs a new pointer entry first.
        IsClickable = false;
        Submit();
    } else {
        // Announces the button so that the others disarm.
        Engine::MessageBroker::Default().Publish<BattleSelectableButtonHover*>(this);
    }
}

}  // namespace Zelt::App::Battle::View
