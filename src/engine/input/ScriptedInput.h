#pragma once
// ScriptedInput: sets control states for tests and scripted runs. Each call is applied in the next
// input step, as a delta event of the first device of the path's layout (one keyboard, mouse, gamepad
// and touchscreen are added when none exists).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"

namespace Zelt::Engine {

class ScriptedInput final : public IInputSource {
public:
    ScriptedInput();
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // path: "Gamepad/South", "Keyboard/Enter", "Mouse/LeftButton". An unknown path is an ArgumentError,
    // a derived control (such as "LeftStick/Up") an InvalidOperationError.
    void Press(const std::string& path);
    void Release(const std::string& path);
    void SetAxis(const std::string& path, float value);
    void SetVector(const std::string& path, Vector2 value);
    // Pressed in the next input step and released `frames` input steps later (at least 1).
    void Tap(const std::string& path, int frames = 1);

    void PointerMove(Vector2 position);
    void PointerDown(int button = 0);  // 0 left, 1 right, 2 middle
    void PointerUp(int button = 0);
    // The mouse button a path names ("Mouse/LeftButton" 0, right 1, middle 2), or -1 for any other path.
    static int MouseButtonOf(const std::string& path);
    void TypeText(const std::string& text);
    // Runs fn in the input step of frame `frame` (Time::FrameCount()), before that step's events.
    void At(int frame, std::function<void()> fn);

    Keyboard& GetKeyboard() const;
    Mouse& GetMouse() const;
    Gamepad& GetGamepad() const;
    Touchscreen& GetTouchscreen() const;

    void Poll() override;
    int IdleFrames() const override;

private:
    struct Pending {
        int stepsLeft;  // 0: this step
        std::function<void()> apply;
    };
    InputControl& Resolve(const std::string& path) const;
    void Set(const std::string& path, Vector2 value, int steps = 0);

    std::vector<Pending> m_pending;
    struct Timed {
        std::uint64_t order;
        std::function<void()> fn;
    };
    // By frame; a poll takes only the due ones off the front.
    std::multimap<int, Timed> m_timed;
    std::vector<Timed> m_due;
    std::uint64_t m_nextTimed = 0;
};

}  // namespace Zelt::Engine
