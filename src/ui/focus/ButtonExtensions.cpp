/*
 * Turns a button's pointer-down callbacks into a stream: the first request adds a relay component
 * to the button's node, later requests find and share it, and the returned stream lets only
 * left-button presses through.
 */
#include "ui/focus/ButtonExtensions.h"

#include "engine/rx/Subject.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::UI::ButtonExtensions {

using namespace Engine;

namespace {

class PointerDownRelay : public Component, public Ui::IPointerDownHandler {
public:
    static constexpr bool kCloneable = false;
    void OnPointerDown(Ui::PointerEvent& e) override { m_subject.OnNext(e); }
    Observable<Ui::PointerEvent> Stream() const { return m_subject.AsObservable(); }

protected:
    // Ends the shared stream, so subscribers are completed rather than left waiting.
    void OnDestroy() override { m_subject.OnCompleted(); }

private:
    Subject<Ui::PointerEvent> m_subject;
};

}  // namespace

Observable<Ui::PointerEvent> OnPointerLeftDownAsObservable(Ui::Button& button) {
    SceneNode& node = button.GetNode();
    PointerDownRelay* relay = node.GetComponent<PointerDownRelay>();
    if (!relay) relay = &node.AddComponent<PointerDownRelay>();
    return relay->Stream().Where([](const Ui::PointerEvent& e) { return e.button == Ui::PointerButton::Left; });
}

}  // namespace Zelt::App::UI::ButtonExtensions
