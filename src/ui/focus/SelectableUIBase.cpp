/*
 * Keeps a widget's four links and its engine selectable's navigation in step, and turns selection
 * calls into event system focus, stored flags and published events. Awake builds the whole
 * navigation from the stored links, while the setters afterwards rewrite one link at a time
 * through SelectableExtensions. Selected and Deselected publish without checking the present
 * state, so listeners must accept repeats.
 */
#include "ui/focus/SelectableUIBase.h"

#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"

namespace Zelt::App::UI {

using namespace Engine;

namespace SelectableExtensions {

namespace {
// The member pointer names the field to change, so all four setters share one path: copy the
// navigation, alter one field, hand the copy back through SetNavigation.
Ui::Selectable& Replace(Ui::Selectable& self, Handle<Ui::Selectable> Ui::Navigation::*link,
                        Ui::Selectable* target) {
    Ui::Navigation navigation = self.GetNavigation();
    navigation.*link = target;
    self.SetNavigation(std::move(navigation));
    return self;
}
}  // namespace

Ui::Selectable& SetSelectOnUp(Ui::Selectable& self, Ui::Selectable* target) {
    return Replace(self, &Ui::Navigation::up, target);
}
Ui::Selectable& SetSelectOnDown(Ui::Selectable& self, Ui::Selectable* target) {
    return Replace(self, &Ui::Navigation::down, target);
}
Ui::Selectable& SetSelectOnLeft(Ui::Selectable& self, Ui::Selectable* target) {
    return Replace(self, &Ui::Navigation::left, target);
}
Ui::Selectable& SetSelectOnRight(Ui::Selectable& self, Ui::Selectable* target) {
    return Replace(self, &Ui::Navigation::right, target);
}

}  // namespace SelectableExtensions

namespace {
// Maps a null widget to a null target, so clearing a link here clears it in the engine too.
Ui::Selectable* EngineOf(SelectableUIBase* ui) { return ui ? ui->Selectable() : nullptr; }
}  // namespace

SelectableUIBase::SelectableUIBase(const SelectableUIBase& other)
    : Component(other),
      m_upUI(other.m_upUI),
      m_downUI(other.m_downUI),
      m_leftUI(other.m_leftUI),
      m_rightUI(other.m_rightUI) {}

// A link added to the class has to be listed here as well as in the copy constructor.
void SelectableUIBase::RemapHandles(const HandleRemapper& remapper) {
    remapper.Remap(m_upUI);
    remapper.Remap(m_downUI);
    remapper.Remap(m_leftUI);
    remapper.Remap(m_rightUI);
}

// The link is stored even when there is no engine selectable yet; Awake can write it later. Links
// are one-way: ui's own Down is not touched.
void SelectableUIBase::SetUp(SelectableUIBase* ui) {
    m_upUI = ui;
    if (Ui::Selectable* self = Selectable()) SelectableExtensions::SetSelectOnUp(*self, EngineOf(ui));
}
void SelectableUIBase::SetDown(SelectableUIBase* ui) {
    m_downUI = ui;
    if (Ui::Selectable* self = Selectable()) SelectableExtensions::SetSelectOnDown(*self, EngineOf(ui));
}
void SelectableUIBase::SetLeft(SelectableUIBase* ui) {
    m_leftUI = ui;
    if (Ui::Selectable* self = Selectable()) SelectableExtensions::SetSelectOnLeft(*self, EngineOf(ui));
}
void SelectableUIBase::SetRight(SelectableUIBase* ui) {
    m_rightUI = ui;
    if (Ui::Selectable* self = Selectable()) SelectableExtensions::SetSelectOnRight(*self, EngineOf(ui));
}

void SelectableUIBase::ClearLink() {
    SetUp(nullptr);
    SetDown(nullptr);
    SetLeft(nullptr);
    SetRight(nullptr);
}

void SelectableUIBase::SetIntaractable(bool value) {
    if (Ui::Selectable* self = Selectable()) self->SetInteractable(value);
}

void SelectableUIBase::Awake() {
    Ui::Selectable* self = Selectable();
    if (!self) return;
    // Starts from a default Navigation rather than the selectable's current one, so nothing set
    // there earlier is carried over.
    Ui::Navigation navigation;
    navigation.up = EngineOf(m_upUI.Get());
    navigation.down = EngineOf(m_downUI.Get());
    navigation.left = EngineOf(m_leftUI.Get());
    navigation.right = EngineOf(m_rightUI.Get());
    self->SetNavigation(std::move(navigation));
}

void SelectableUIBase::OnDestroy() {
    m_selectedSubject.OnCompleted();
    m_deselectedSubject.OnCompleted();
}

// The pointer flag is set before the event, so listeners can read it. m_isSelected turns true only
// after OnNext, so during the event IsSelected still gives the previous value.
void SelectableUIBase::Selected(bool fromPointer) {
    m_isSelectFromPointer = fromPointer;
    if (Ui::Selectable* self = Selectable()) Ui::EventSystem::Instance().SetSelected(&self->GetNode(), fromPointer);
    m_selectedSubject.OnNext(this);
    m_isSelected = true;
}

// Leaves the event system's selection alone; only the event and the flag change.
void SelectableUIBase::Deselected() {
    m_deselectedSubject.OnNext(this);
    m_isSelected = false;
}

}  // namespace Zelt::App::UI
