#pragma once
// InputScript: timed input steps for scripted runs of the game binary (--script FILE), read from JSON:
//
//     [{"frame":120,"press":"Gamepad/South"},{"frame":122,"release":"Gamepad/South"},
//      {"frame":300,"tap":"Keyboard/Enter","frames":2},
//      {"frame":400,"move":[960,540]},{"frame":401,"tap":"Mouse/LeftButton"},{"frame":420,"scroll":[0,-1]}]
//
// "move" puts the mouse pointer at layout pixels counted from the top left, as a screenshot shows them;
// "scroll" turns the wheel by notches for one frame (positive y: away from the player). The mouse's
// moves, buttons and wheel also go to the ScriptPointer given, so the UI's pointer sees them as the
// window's mouse would be seen.
//
// Each step runs in the input step of its frame through a ScriptedInput.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

namespace Zelt::Engine {

struct InputScriptStep {
    enum class Kind { Press, Release, Tap, Move, Scroll };
    int frame = 0;
    Kind kind = Kind::Press;
    std::string path;
    int frames = 1;   // for a tap
    Vector2 vector;   // for a move or a scroll
};

// The UI side of the scripted mouse: screen points grow upwards; button 0 left, 1 right, 2 middle.
class ScriptPointer {
public:
    virtual ~ScriptPointer() = default;
    virtual void MoveTo(Vector2 screen) = 0;
    virtual void Button(int button, bool down) = 0;
    virtual void Scroll(Vector2 notches) = 0;
};

class InputScript {
public:
    // Malformed text, a step without a frame (or a negative one), without exactly one action, with
    // an unknown control path or a move or scroll that is not two finite numbers: AssetLoadError
    // naming the step.
    static InputScript Parse(const std::string& text);
    // A file that cannot be read, a folder, or one past kMaxFileBytes: AssetLoadError.
    static InputScript LoadFile(const std::string& path);
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    const std::vector<InputScriptStep>& Steps() const { return m_steps; }
    // Schedules every step on the source, and the mouse's on the pointer when there is one.
    void ApplyTo(ScriptedInput& input, ScriptPointer* pointer = nullptr) const;

private:
    std::vector<InputScriptStep> m_steps;
};

}  // namespace Zelt::Engine
