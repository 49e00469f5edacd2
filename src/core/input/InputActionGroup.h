#pragma once
// InputActionGroup: the twenty named actions of one action map, as every screen and window reads them.
// A cheap view: it owns nothing, and a name the map lacks leaves that action null.

#include <functional>
#include <memory>

#include "engine/input/ActionSet.h"
#include "engine/rx/Observable.h"

namespace Zelt::App::InputManagement {

class InputActionGroup {
public:
    static constexpr const char* k_select = "Select";
    static constexpr const char* k_selectHorizontal = "SelectHorizontal";
    static constexpr const char* k_selectVertical = "SelectVertical";
    static constexpr const char* k_submit = "Submit";
    static constexpr const char* k_cancel = "Cancel";
    static constexpr const char* k_west = "West";
    static constexpr const char* k_north = "North";
    static constexpr const char* k_leftShoulder = "LeftShoulder";
    static constexpr const char* k_rightShoulder = "RightShoulder";
    static constexpr const char* k_leftTrigger = "LeftTrigger";
    static constexpr const char* k_rightTrigger = "RightTrigger";
    static constexpr const char* k_start = "Start";
    static constexpr const char* k_back = "Back";
    static constexpr const char* k_scrollHorizontal = "ScrollHorizontal";
    static constexpr const char* k_scrollVertical = "ScrollVertical";
    static constexpr const char* k_charaOperation = "CharaOperation";
    static constexpr const char* k_charaOperationMouse = "CharaOperationMouse";
    static constexpr const char* k_mouseLeftButton = "MouseLeftButton";
    static constexpr const char* k_commentary = "Commentary";
    static constexpr const char* k_tap = "Tap";

    explicit InputActionGroup(const Engine::ActionMap& inputActions);

    Engine::InputAction* Select() const { return m_select; }
    Engine::InputAction* SelectHorizontal() const { return m_selectHorizontal; }
    Engine::InputAction* SelectVertical() const { return m_selectVertical; }
    Engine::InputAction* Submit() const { return m_submit; }
    Engine::InputAction* Cancel() const { return m_cancel; }
    Engine::InputAction* West() const { return m_west; }
    Engine::InputAction* North() const { return m_north; }
    Engine::InputAction* LeftShoulder() const { return m_leftShoulder; }
    Engine::InputAction* RightShoulder() const { return m_rightShoulder; }
    Engine::InputAction* LeftTrigger() const { return m_leftTrigger; }
    Engine::InputAction* RightTrigger() const { return m_rightTrigger; }
    Engine::InputAction* Start() const { return m_start; }
    Engine::InputAction* Back() const { return m_back; }
    Engine::InputAction* ScrollHorizontal() const { return m_scrollHorizontal; }
    Engine::InputAction* ScrollVertical() const { return m_scrollVertical; }
    Engine::InputAction* CharaOperation() const { return m_charaOperation; }
    Engine::InputAction* CharaOperationMouse() const { return m_charaOperationMouse; }
    Engine::InputAction* MouseLeftButton() const { return m_mouseLeftButton; }
    Engine::InputAction* Commentary() const { return m_commentary; }
    Engine::InputAction* Tap() const { return m_tap; }

    // Starts of Cancel merged with the on-screen cancel commands that arrive while Cancel is enabled.
    Engine::Observable<Engine::Unit> CancelOnStartedAsObservable() const;
    // Runs callback on each start of Cancel and each such cancel command; the handle acts once.
    // A map without Cancel is an InvalidOperationError.
    Engine::DisposablePtr CancelOnStarted(std::function<void()> callback) const;

private:
    Engine::Observable<Engine::Unit> OnCancelReceiveAsObservable() const;
    Engine::InputAction& NeedCancel() const;

    Engine::InputAction* m_select;
    Engine::InputAction* m_selectHorizontal;
    Engine::InputAction* m_selectVertical;
    Engine::InputAction* m_submit;
    Engine::InputAction* m_cancel;
    Engine::InputAction* m_west;
    Engine::InputAction* m_north;
    Engine::InputAction* m_leftShoulder;
    Engine::InputAction* m_rightShoulder;
    Engine::InputAction* m_leftTrigger;
    Engine::InputAction* m_rightTrigger;
    Engine::InputAction* m_start;
    Engine::InputAction* m_back;
    Engine::InputAction* m_scrollHorizontal;
    Engine::InputAction* m_scrollVertical;
    Engine::InputAction* m_charaOperation;
    Engine::InputAction* m_charaOperationMouse;
    Engine::InputAction* m_mouseLeftButton;
    Engine::InputAction* m_commentary;
    Engine::InputAction* m_tap;
};

}  // namespace Zelt::App::InputManagement
