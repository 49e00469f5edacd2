#pragma once
// The focusable battle button: the first pointer entry selects it, an entry into the selected button
// arms it, and the next click submits it. While another input layer waits on the hand (target mode)
// it only reports the pointer to the battle input. It cannot be used while the in-run menu is open.

#include <functional>

#include "engine/rx/Disposables.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Battle::View {

class BattleSelectableButtonHover : public UI::SelectableButtonHover {
public:
    BattleSelectableButtonHover() = default;
    BattleSelectableButtonHover(const BattleSelectableButtonHover& other) : SelectableButtonHover(other) {}

    // Whether the in-run menu is open; asked once per frame. Without one it is never open.
    using MenuOpenedQuery = std::function<bool()>;
    static void SetMenuOpenedQuery(MenuOpenedQuery query) { MenuQuery() = std::move(query); }

    bool IsWaitHandAction = false;
    bool IsClickable = false;

    virtual bool CanPointerExit() const { return false; }
    // Target mode listens to the click stream when true, to the pointer entry when false.
    virtual bool IsOnDeselected() const { return false; }

    void ChangeInteractable(bool interactable);
    void OnPointerExit(Engine::Ui::PointerEvent& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static MenuOpenedQuery& MenuQuery();
    void OnTargetMode();
    void OnHover();
    void OnClick();

    Engine::CompositeDisposable m_subscriptions;
};

}  // namespace Zelt::App::Battle::View
