#pragma once
// SelectableUIBase: a focusable widget with explicit up, down, left and right links. It drives one
// engine selectable, whose navigation mirrors the links, and publishes its selections.

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace Zelt::App::UI {

class SelectableUIBase : public Engine::Component {
public:
    SelectableUIBase() = default;
    // A copy keeps its links (remapped into a cloned subtree), not its listeners or state.
    SelectableUIBase(const SelectableUIBase& other);

    SelectableUIBase* Up() const { return m_upUI.Get(); }
    SelectableUIBase* Down() const { return m_downUI.Get(); }
    SelectableUIBase* Left() const { return m_leftUI.Get(); }
    SelectableUIBase* Right() const { return m_rightUI.Get(); }
    // Each setter writes the same link into the engine selectable's navigation.
    void SetUp(SelectableUIBase* ui);
    void SetDown(SelectableUIBase* ui);
    void SetLeft(SelectableUIBase* ui);
    void SetRight(SelectableUIBase* ui);
    void ClearLink();

    // Sets the engine selectable's interactable flag (the name is spelled so).
    void SetIntaractable(bool value);

    Engine::Observable<SelectableUIBase*> OnSelected() const { return m_selectedSubject.AsObservable(); }
    Engine::Observable<SelectableUIBase*> OnDeselected() const { return m_deselectedSubject.AsObservable(); }
    bool IsSelected() const { return m_isSelected; }
    bool IsSelectFromPointer() const { return m_isSelectFromPointer; }

    virtual Engine::Observable<SelectableUIBase*> OnSubmit() = 0;
    virtual Engine::Ui::Selectable* Selectable() const = 0;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool value) = 0;
    virtual void Selected(bool fromPointer = false);
    virtual void Deselected();
    virtual void Submit() {}
    virtual Engine::Observable<SelectableUIBase*> OnPointerDown() = 0;

protected:
    static bool IsConfirmMouseDown(const Engine::Ui::PointerEvent& e) {
        return e.button == Engine::Ui::PointerButton::Left;
    }
    // Replaces the engine navigation by the links.
    void Awake() override;
    void OnDestroy() override;
    void RemapHandles(const Engine::HandleRemapper& remapper) override;

private:
    Engine::Handle<SelectableUIBase> m_upUI;
    Engine::Handle<SelectableUIBase> m_downUI;
    Engine::Handle<SelectableUIBase> m_leftUI;
    Engine::Handle<SelectableUIBase> m_rightUI;
    Engine::Subject<SelectableUIBase*> m_selectedSubject;
    Engine::Subject<SelectableUIBase*> m_deselectedSubject;
    bool m_isSelected = false;
    bool m_isSelectFromPointer = false;
};

// Replace one navigation link of an engine selectable, leaving the other three.
namespace SelectableExtensions {
Engine::Ui::Selectable& SetSelectOnUp(Engine::Ui::Selectable& self, Engine::Ui::Selectable* target);
Engine::Ui::Selectable& SetSelectOnDown(Engine::Ui::Selectable& self, Engine::Ui::Selectable* target);
Engine::Ui::Selectable& SetSelectOnLeft(Engine::Ui::Selectable& self, Engine::Ui::Selectable* target);
Engine::Ui::Selectable& SetSelectOnRight(Engine::Ui::Selectable& self, Engine::Ui::Selectable* target);
}  // namespace SelectableExtensions

}  // namespace Zelt::App::UI
