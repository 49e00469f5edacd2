#pragma once
// Stand-in for the battle's hand-menu button until the real one lands: the focus look, the focus and
// unfocus messages of its menu type and the submit message. It asks for no confirmation and does not
// follow the input layers.

#include "battle/input/UIInputMessage.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleSelectableButtonHover.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Battle::View {

class MenuElementSelectorView : public BattleSelectableButtonHover, public Helper::IViewInitializable {
public:
    enum class MenuType : int { Deck = 0, Cemetery = 1, Exclude = 2, TurnEnd = 3 };

    void SetMenuType(MenuType type) { m_menuType = type; }
    MenuType GetMenuType() const { return m_menuType; }
    bool CanPointerExit() const override { return true; }

    void Setup(IManageableBattleAction&) override {
        m_submit.Add(OnSubmit().Subscribe([this](UI::SelectableUIBase*) { Publish<2>(); }));
    }
    void Select(bool fromPointer) { SelectableButton::Selected(fromPointer); }
    void Deselect() { SelectableButton::Deselected(); }
    void Selected(bool fromPointer = false) override {
        Select(fromPointer);
        Publish<0>();
    }
    void Deselected() override {
        Deselect();
        Publish<1>();
    }

protected:
    void OnDestroy() override {
        m_submit.Dispose();
        BattleSelectableButtonHover::OnDestroy();
    }

private:
    // 0 focus, 1 unfocus, 2 submit.
    template <int Kind, class Menu>
    static void PublishOf() {
        if constexpr (Kind == 0) Menu::Focus::Publish();
        else if constexpr (Kind == 1) Menu::Unfocus::Publish();
        else Menu::Submit::Publish();
    }
    template <int Kind>
    void Publish() const {
        switch (m_menuType) {
            case MenuType::Deck: PublishOf<Kind, UIInputMessage::DeckMenu>(); break;
            case MenuType::Cemetery: PublishOf<Kind, UIInputMessage::CemeteryMenu>(); break;
            case MenuType::Exclude: PublishOf<Kind, UIInputMessage::ExcludeMenu>(); break;
            case MenuType::TurnEnd: PublishOf<Kind, UIInputMessage::TurnEnd>(); break;
            default: throw Engine::ArgumentOutOfRangeError("m_menuType");
        }
    }

    MenuType m_menuType = MenuType::TurnEnd;
    Engine::CompositeDisposable m_submit;
};

}  // namespace Zelt::App::Battle::View
