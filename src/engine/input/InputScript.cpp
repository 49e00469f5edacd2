/*
 * Reads a JSON array of timed steps, checks each one, and schedules them as callbacks on a
 * ScriptedInput. Parse throws AssetLoadError at the first bad step, so a returned script holds
 * only steps with one action and, for press, release and tap, a path found on one of the sample
 * devices kept here. LoadFile reads the text and hands it to Parse. ApplyTo only schedules: the
 * callbacks drive the input source later and, when a ScriptPointer is given, repeat the mouse's
 * part on it.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/data/Json.h"
#include "engine/input/InputDevice.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/TextEcho.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::Engine {

namespace {

// Devices never added to the input system: the controls a script may name.
const InputDevice* LayoutDevice(std::string_view layout) {
    // Built on the first call and shared by later ones; they are only asked for control names, so
    // no event reaches them.
    static const Keyboard keyboard;
    static const Mouse mouse;
    static const Gamepad gamepad;
    static const Touchscreen touch;
    for (const InputDevice* device : {static_cast<const InputDevice*>(&keyboard), static_cast<const InputDevice*>(&mouse),
                                      static_cast<const InputDevice*>(&gamepad), static_cast<const InputDevice*>(&touch)})
        if (device->LayoutName() == layout) return device;
    return nullptr;
}

// Why a path names no control a script can drive; empty when it does.
std::string PathProblem(const std::string& path) {
    // Only the first slash splits the path: "Gamepad/Dpad/Up" is layout "Gamepad" and control
    // "Dpad/Up". Without a slash the device stays null and the layout is reported as unknown.
    auto slash = path.find('/');
    const InputDevice* device = slash == std::string::npos ? nullptr : LayoutDevice(std::string_view(path).substr(0, slash));
    if (!device) return "unknown layout in \"" + EchoText(path) + "\"";
    const InputControl* control = device->TryGetControl(std::string_view(path).substr(slash + 1));
    if (!control) return "unknown control \"" + EchoText(path) + "\"";
    // InputDevice::StateAfter ignores changes to such controls, so a step on
    // "Gamepad/LeftStick/Up" would have no effect; it is refused here instead.
    if (control->IsSynthetic()) return "\"" + EchoText(path) + "\" is computed from other controls";
    return {};
}

// An integer of the JSON text within [min, INT_MAX]; numbers are never wrapped into range.
int ReadInt(const nlohmann::json& value, const std::string& where, const char* name, int min) {
    if (!value.is_number_integer())
        throw AssetLoadError(where + ": \"" + name + "\" needs an integer.");
    // The unsigned test comes first because a value above the int64 range would turn negative when
    // read as signed.
    bool negative = !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
    if (negative && min >= 0) {
        throw AssetLoadError(where + ": \"" + name + "\" is negative" + (min > 0 ? " (at least " + std::to_string(min) + ")." : "."));
    }
    std::int64_t number = negative ? value.get<std::int64_t>() : 0;
    if (!negative) {
        // Read as unsigned, 18446744073709551615 stays huge and fails the limit instead of
        // becoming -1.
        auto unsignedNumber = value.get<std::uint64_t>();
        if (unsignedNumber > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw AssetLoadError(where + ": \"" + name + "\" is out of range (at most " +
                                 std::to_string(std::numeric_limits<int>::max()) + ").");
        number = static_cast<std::int64_t>(unsignedNumber);
    }
    // Reached by 0 when min is 1, as for "frames".
    if (number < min)
        throw AssetLoadError(where + ": \"" + name + "\" must be at least " + std::to_string(min) + ".");
    return static_cast<int>(number);
}

// Two finite numbers, [x, y].
Vector2 ReadVector(const nlohmann::json& value, const std::string& where, const char* name) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        throw AssetLoadError(where + ": \"" + name + "\" needs two numbers [x, y].");
    const float x = value[0].get<float>();
    const float y = value[1].get<float>();
    // Checked after narrowing, because 1e300 is a valid double but too large for a float.
    if (!std::isfinite(x) || !std::isfinite(y))
        throw AssetLoadError(where + ": \"" + name + "\" needs finite numbers.");
    return {x, y};
}

}  // namespace

InputScript InputScript::Parse(const std::string& text) {
    std::string error;
    auto json = Json::Parse(text, error);
    if (!json || !json->is_array()) throw AssetLoadError("Input script: not a JSON array" + (error.empty() ? "" : " (" + error + ")"));
    InputScript script;
    script.m_steps.reserve(json->size());
    int index = 0;
    for (const auto& item : *json) {
        // Steps are counted from 0 in the messages.
        std::string where = "Input script step " + std::to_string(index++);
        if (!item.is_object() || !item.contains("frame"))
            throw AssetLoadError(where + ": needs an integer \"frame\".");
        InputScriptStep step;
        step.frame = ReadInt(item["frame"], where, "frame", 0);
        // Counts across both loops, so a step with "tap" and "move" reaches 2 and is refused like
        // one with no action; the values overwritten meanwhile do not matter.
        int actions = 0;
        for (auto [name, kind] : {std::pair{"press", InputScriptStep::Kind::Press},
                                  std::pair{"release", InputScriptStep::Kind::Release},
                                  std::pair{"tap", InputScriptStep::Kind::Tap}}) {
            if (!item.contains(name)) continue;
            ++actions;
            if (!item[name].is_string()) throw AssetLoadError(where + ": \"" + name + "\" needs a control path.");
            step.kind = kind;
            step.path = item[name].get<std::string>();
        }
        for (auto [name, kind] : {std::pair{"move", InputScriptStep::Kind::Move},
                                  std::pair{"scroll", InputScriptStep::Kind::Scroll}}) {
            if (!item.contains(name)) continue;
            ++actions;
            step.kind = kind;
            step.vector = ReadVector(item[name], where, name);
        }
        if (actions != 1)
            throw AssetLoadError(where + ": needs exactly one of \"press\", \"release\", \"tap\", \"move\", \"scroll\".");
        // A move or scroll has no path, and checking the empty one would fail.
        const bool pointer = step.kind == InputScriptStep::Kind::Move || step.kind == InputScriptStep::Kind::Scroll;
        if (!pointer)
            if (auto problem = PathProblem(step.path); !problem.empty()) throw AssetLoadError(where + ": " + problem + ".");
        if (item.contains("frames")) step.frames = ReadInt(item["frames"], where, "frames", 1);
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

InputScript InputScript::LoadFile(const std::string& path) {
    return Parse(ReadFileCapped(path, kMaxFileBytes, "Input script:"));
}

void InputScript::ApplyTo(ScriptedInput& input, ScriptPointer* pointer) const {
    for (const auto& step : m_steps) {
        ScriptedInput* source = &input;
        // Stays -1 without a pointer, so button >= 0 below also means that pointer is not null.
        const int button = pointer ? ScriptedInput::MouseButtonOf(step.path) : -1;
        // The step is captured by value, so the script may go away before the callbacks run; input
        // and pointer are captured as pointers and must outlive them.
        input.At(step.frame, [source, pointer, button, step] {
            switch (step.kind) {
                case InputScriptStep::Kind::Press:
                    source->Press(step.path);
                    if (button >= 0) pointer->Button(button, true);
                    break;
                case InputScriptStep::Kind::Release:
                    source->Release(step.path);
                    if (button >= 0) pointer->Button(button, false);
                    break;
                case InputScriptStep::Kind::Tap:
                    source->Tap(step.path, step.frames);
                    if (button >= 0) pointer->Button(button, true);
                    break;
                case InputScriptStep::Kind::Move: {
                    // Screen points grow upwards; the script counts rows from the top.
                    const Vector2 screen{step.vector.x, RectTransform::ScreenRect().height - step.vector.y};
                    // With a screen 1080 high, row 100 becomes y 980; the height is read when the
                    // step runs, not when it is scheduled.
                    source->PointerMove(screen);
                    if (pointer) pointer->MoveTo(screen);
                    break;
                }
                case InputScriptStep::Kind::Scroll:
                    source->SetVector("Mouse/Scroll", step.vector);
                    if (pointer) pointer->Scroll(step.vector);
                    break;
            }
        });
        // A tap at frame 401 with frames 1 lifts the pointer's button at 402. Comparing against
        // the maximum minus step.frame avoids overflowing the sum, which is held at the largest
        // int.
        if (step.kind == InputScriptStep::Kind::Tap && button >= 0) {
            // The device lets go `frames` input steps later; the pointer in that step too.
            const int up = step.frames > std::numeric_limits<int>::max() - step.frame ? std::numeric_limits<int>::max()
                                                                                       : step.frame + step.frames;
            input.At(up, [pointer, button] { pointer->Button(button, false); });
        }
    }
}

}  // namespace Zelt::Engine
