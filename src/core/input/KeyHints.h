#pragma once
// Key hints: which family of device the player used last, and the name each family gives the
// buttons of the game's action maps (every map binds them alike), so that a hint such as "[Q] Tab"
// reads "[LB] Tab" once the player picks up a pad.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/input/InputSystemManager.h"
#include "engine/rx/Disposables.h"

namespace Zelt::App::InputManagement {

enum class KeyDevice { Keyboard, Xbox, PlayStation, Switch };

// The buttons a hint can name, by their action in the maps (Select: the four directions; Turn: the
// sideways part of CharaOperation, which turns a model; Commentary: the terms panel's toggle).
enum class HintKey {
    SelectHorizontal, Submit, Cancel, North, West, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger, Start,
    Select, Turn, Commentary, SelectVertical,
};

// The family of the device used last; the keyboard before any input (the controller kind's first
// value says nothing then) and for keyboard, mouse or touch.
KeyDevice KeyDeviceOf(const InputSystemManager& input);

// The key's name on the device ("Enter", "A", "×", "B" for Submit).
std::string_view KeyName(HintKey key, KeyDevice device);
// The name in brackets, as the screens show it: "[Enter]".
std::string KeyHint(HintKey key, KeyDevice device);

// One part of a guide line: its key, or a pair of keys shown "[Q]/[E]", and the UI text key of what
// they do. pointerCaption, when set, stands for caption on the keyboard and mouse, for what the mouse
// does as well ("or drag").
struct KeyGuideEntry {
    HintKey key;
    std::optional<HintKey> pairedKey;
    std::string_view caption;
    std::string_view pointerCaption = {};
};

inline KeyGuideEntry KeyGuide(HintKey key, std::string_view caption, std::string_view pointerCaption = {}) {
    return KeyGuideEntry{key, std::nullopt, caption, pointerCaption};
}
inline KeyGuideEntry KeyGuide(HintKey key, HintKey pairedKey, std::string_view caption) {
    return KeyGuideEntry{key, pairedKey, caption, {}};
}

// A guide line on the device: "[Enter] Exchange", entry by entry, joined by separator; text gives
// a UI text key's text.
std::string KeyGuideLine(std::span<const KeyGuideEntry> entries, KeyDevice device,
                         const std::function<std::string(std::string_view)>& text, std::string_view separator);

// Calls `onDevice` at once with the device in use (the keyboard without a manager) and again each
// time it changes, the first input too: the controller kind reads as a PlayStation pad before it, so
// a PlayStation pad's first press changes no kind. Silent once disposed or released.
Engine::DisposablePtr FollowKeyDevice(std::function<void(KeyDevice)> onDevice);

}  // namespace Zelt::App::InputManagement
