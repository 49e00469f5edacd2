#pragma once
// InputScript: timed input steps for scripted runs of the game binary (--script FILE), read from JSON:
//
//     [{"frame":120,"press":"Gamepad/South"},{"frame":122,"release":"Gamepad/South"},
//      {"frame":300,"tap":"Keyboard/Enter","frames":2}]
//
// Each step runs in the input step of its frame through a ScriptedInput.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

namespace Zelt::Engine {

struct InputScriptStep {
    enum class Kind { Press, Release, Tap };
    int frame = 0;
    Kind kind = Kind::Press;
    std::string path;
    int frames = 1;  // for a tap
};

class InputScript {
public:
    // Malformed text, a step without a frame (or a negative one), without exactly one action, or with
    // an unknown control path: AssetLoadError naming the step.
    static InputScript Parse(const std::string& text);
    // A file that cannot be read, a folder, or one past kMaxFileBytes: AssetLoadError.
    static InputScript LoadFile(const std::string& path);
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    const std::vector<InputScriptStep>& Steps() const { return m_steps; }
    // Schedules every step on the source.
    void ApplyTo(ScriptedInput& input) const;

private:
    std::vector<InputScriptStep> m_steps;
};

}  // namespace Zelt::Engine
