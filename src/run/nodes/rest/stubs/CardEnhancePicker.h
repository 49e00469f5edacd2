#pragma once
// Stand-in for the in-run menu's enhancement dialog: the deck's cards below their highest level as
// buttons; the player marks up to a number of them and confirms, or closes the window. It raises no
// level itself: the caller does with the marked cards.

#include <memory>
#include <vector>

#include "core/input/InputActionGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "save/records/CardData.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Rest {

class CardEnhancePicker final : public Engine::Component {
public:
    using CardPtr = std::shared_ptr<Save::Parameter::CardData>;
    static constexpr bool kCloneable = false;

    static CardEnhancePicker& Build(Engine::SceneNode& node, const std::vector<CardPtr>& cards, int num);
    // The scene's actions move the focus, submit, and close the window (Cancel).
    void SetInput(const InputManagement::InputActionGroup& actions);
    // The marked cards once confirmed; empty when the window is closed.
    Engine::Task<std::vector<CardPtr>> ChooseTask();

    UI::SelectableButtonHover* Card(std::size_t index) const {
        return index < m_buttons.size() ? m_buttons[index].Get() : nullptr;
    }
    UI::SelectableButtonHover* ConfirmButton() const { return m_confirm.Get(); }
    UI::SelectableButtonHover* CloseButton() const { return m_close.Get(); }
    bool IsWaiting() const { return m_waiting; }

private:
    std::vector<CardPtr> m_cards;
    std::vector<bool> m_marked;
    int m_num = 1;
    std::vector<Engine::Handle<UI::SelectableButtonHover>> m_buttons;
    std::vector<Engine::Handle<Engine::Ui::Text>> m_texts;
    Engine::Handle<UI::SelectableButtonHover> m_confirm;
    Engine::Handle<UI::SelectableButtonHover> m_close;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    bool m_waiting = false;
    Engine::CompositeDisposable m_inputs;
    Engine::Subscription m_select;

protected:
    void OnDestroy() override { m_inputs.Dispose(); m_select.Dispose(); }
};

}  // namespace Zelt::App::Rest
