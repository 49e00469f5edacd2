/*
 * Turns the latest input device into a button family and builds hint texts for it. KeyDeviceOf
 * picks the family, KeyName looks up the label, and KeyHint and KeyGuideLine wrap labels into
 * text. FollowKeyDevice keeps a listener up to date from two sources, the controller kind and,
 * until a first device is known, the raw input events. Both sources go through one shared State,
 * which drops repeats.
 */
#include "core/input/KeyHints.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/input/InputSystem.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::InputManagement {

KeyDevice KeyDeviceOf(const InputSystemManager& input) {
    using Type = InputSystemManager::ControllerType;
    if (!input.LatestInputDevice()) return KeyDevice::Keyboard;
    switch (input.OnLatestControllerTypeRp().Value()) {
        case Type::DualShockController: return KeyDevice::PlayStation;
        case Type::SwitchController: return KeyDevice::Switch;
        case Type::XInput:
        // The Steam Deck shares the Xbox labels, so moving between these two kinds changes no
        // hint.
        case Type::SteamDeck: return KeyDevice::Xbox;
        case Type::KeyboardAndMouse:
        case Type::Invalid: break;
    }
    return KeyDevice::Keyboard;
}

// Rows follow the order of HintKey and columns that of KeyDevice, with no bounds check, so a new
// key needs its row at the same position. LeftTrigger is 7 and Switch is 3, which gives "ZL". The
// view points at a literal and stays valid.
std::string_view KeyName(HintKey key, KeyDevice device) {
    // Keyboard, Xbox, PlayStation, Switch. A Switch pad's south button is its B, its north one its X.
    static constexpr const char* k_names[][4] = {
        {"\u2190 \u2192", "\u2190 \u2192", "\u2190 \u2192", "\u2190 \u2192"},
        {"Enter", "A", "\u00d7", "B"},
        {"Esc", "B", "\u25cb", "A"},
        {"C", "Y", "\u25b3", "X"},
        {"X", "X", "\u25a1", "Y"},
        {"Q", "LB", "L1", "L"},
        {"E", "RB", "R1", "R"},
        {"1", "LT", "L2", "ZL"},
        {"3", "RT", "R2", "ZR"},
        {"Tab", "\u2261", "OPTIONS", "+"},
        {"\u2191\u2193\u2190\u2192", "\u2191\u2193\u2190\u2192", "\u2191\u2193\u2190\u2192", "\u2191\u2193\u2190\u2192"},
        {"Shift+A / D", "RS \u2190 \u2192", "RS \u2190 \u2192", "RS \u2190 \u2192"},
        {"Z", "RS", "R3", "RS"},
        {"\u2191 \u2193", "\u2191 \u2193", "\u2191 \u2193", "\u2191 \u2193"},
    };
    return k_names[static_cast<int>(key)][static_cast<int>(device)];
}

std::string KeyHint(HintKey key, KeyDevice device) {
    std::string hint = "[";
    hint += KeyName(key, device);
    hint += "]";
    return hint;
}

std::string KeyGuideLine(std::span<const KeyGuideEntry> entries, KeyDevice device,
                         const std::function<std::string(std::string_view)>& text, std::string_view separator) {
    std::string line;
    for (const KeyGuideEntry& entry : entries) {
        // Each entry adds at least its brackets, so line is empty only before the first one and no
        // separator leads. LeftShoulder paired with RightShoulder on Xbox, with a caption that
        // reads "Tab", gives "[LB]/[RB] Tab".
        if (!line.empty()) line += separator;
        line += KeyHint(entry.key, device);
        if (entry.pairedKey) {
            line += "/";
            line += KeyHint(*entry.pairedKey, device);
        }
        line += " ";
        const bool pointer = device == KeyDevice::Keyboard && !entry.pointerCaption.empty();
        line += text(pointer ? entry.pointerCaption : entry.caption);
    }
    return line;
}

Engine::DisposablePtr FollowKeyDevice(std::function<void(KeyDevice)> onDevice) {
    auto follow = std::make_shared<Engine::CompositeDisposable>();
    auto* input = InputSystemManager::TryInstance();
    if (!input) {
        onDevice(KeyDevice::Keyboard);
        return follow;
    }
    struct State {
        // A handle, because the manager may be destroyed while a follower still holds this state;
        // Check then does nothing.
        Engine::Handle<InputSystemManager> manager;
        std::function<void(KeyDevice)> onDevice;
        std::optional<KeyDevice> told;
        void Check() {
            auto* live = manager.Get();
            if (!live) return;
            const KeyDevice device = KeyDeviceOf(*live);
            // An empty told equals no device, so the first check always reports. Later a change of
            // kind within one family, such as XInput to SteamDeck, stops here.
            if (told == device) return;
            // Stored before the call, so a check made from inside onDevice already sees the new
            // device.
            told = device;
            onDevice(device);
        }
    };
    auto state = std::make_shared<State>(State{Engine::Handle<InputSystemManager>(input), std::move(onDevice), std::nullopt});
    follow->Add(input->OnLatestControllerTypeRp().Subscribe([state](const InputSystemManager::ControllerType&) { state->Check(); }));
    // Needed only while no device is known, since that is when a first press can leave the
    // published kind unchanged.
    if (!input->LatestInputDevice()) {
        // The manager's own hook came first and has taken the event's device by now.
        auto firstInput = std::make_shared<Engine::Connection>(
            Engine::InputSystem::OnEvent([state](const Engine::InputEvent&, Engine::InputDevice&) {
                // Once another family has been told, the hook does no more work; later changes
                // arrive through the subscription.
                if (state->told == KeyDevice::Keyboard) state->Check();
            }));
        // Ties the event hook to the returned disposable, so disposing that ends both sources.
        follow->Add(Engine::Disposable::Create([firstInput] { firstInput->Dispose(); }));
    }
    return follow;
}

}  // namespace Zelt::App::InputManagement
