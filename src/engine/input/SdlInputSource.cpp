/*
 * Translates SDL events into engine input events for a keyboard, a mouse, a touchscreen and one
 * gamepad per opened controller. Feed only stores a copy of an event; Poll, in the input step,
 * passes the copies in order to Translate, which names the control and lets Send queue its new
 * value. Queued values reach the devices only later, so Send also notes them in m_sent, where
 * Latest finds them when a further event of the same poll builds on them. Controllers come and go
 * through events too, and m_pads ties SDL's instance id to the open handle and the engine's device
 * id.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::Engine {

namespace {

// Gives the control name for a physical key, or nullptr for a key without one. Scancodes stand for
// positions on a US layout, so "A" is the same place on the keyboard whatever letter is printed
// there. The table is built on the first call and never changes afterwards, which keeps the
// returned c_str() pointers valid.
const char* KeyName(SDL_Scancode code) {
    static const std::map<SDL_Scancode, std::string> names = [] {
        std::map<SDL_Scancode, std::string> m;
        for (int i = 0; i < 26; ++i)
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)] = std::string(1, char('A' + i));
        // SDL numbers the digit row 1 to 9 and then 0, so 0 cannot be part of the loop below,
        // where i = 0 gives "Digit1" and i = 8 gives "Digit9".
        m[SDL_SCANCODE_0] = "Digit0";
        for (int i = 0; i < 9; ++i)
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)] = "Digit" + std::to_string(i + 1);
        for (int i = 0; i < 12; ++i)
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)] = "F" + std::to_string(i + 1);
        const std::pair<SDL_Scancode, const char*> others[] = {{SDL_SCANCODE_RETURN, "Enter"},
                                                               {SDL_SCANCODE_SPACE, "Space"},
                                                               {SDL_SCANCODE_ESCAPE, "Escape"},
                                                               {SDL_SCANCODE_BACKSPACE, "Backspace"},
                                                               {SDL_SCANCODE_TAB, "Tab"},
                                                               {SDL_SCANCODE_UP, "UpArrow"},
                                                               {SDL_SCANCODE_DOWN, "DownArrow"},
                                                               {SDL_SCANCODE_LEFT, "LeftArrow"},
                                                               {SDL_SCANCODE_RIGHT, "RightArrow"},
                                                               {SDL_SCANCODE_LSHIFT, "LeftShift"},
                                                               {SDL_SCANCODE_RSHIFT, "RightShift"},
                                                               {SDL_SCANCODE_LCTRL, "LeftCtrl"},
                                                               {SDL_SCANCODE_RCTRL, "RightCtrl"},
                                                               {SDL_SCANCODE_LALT, "LeftAlt"},
                                                               {SDL_SCANCODE_RALT, "RightAlt"},
                                                               {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
                                                               {SDL_SCANCODE_INSERT, "Insert"},
                                                               {SDL_SCANCODE_DELETE, "Delete"},
                                                               {SDL_SCANCODE_HOME, "Home"},
                                                               {SDL_SCANCODE_END, "End"},
                                                               {SDL_SCANCODE_PAGEUP, "PageUp"},
                                                               {SDL_SCANCODE_PAGEDOWN, "PageDown"},
                                                               {SDL_SCANCODE_MINUS, "Minus"},
                                                               {SDL_SCANCODE_EQUALS, "Equals"},
                                                               {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
                                                               {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
                                                               {SDL_SCANCODE_SEMICOLON, "Semicolon"},
                                                               {SDL_SCANCODE_APOSTROPHE, "Quote"},
                                                               {SDL_SCANCODE_COMMA, "Comma"},
                                                               {SDL_SCANCODE_PERIOD, "Period"},
                                                               {SDL_SCANCODE_SLASH, "Slash"},
                                                               {SDL_SCANCODE_BACKSLASH, "Backslash"},
                                                               {SDL_SCANCODE_GRAVE, "Backquote"},
                                                               {SDL_SCANCODE_KP_ENTER, "NumpadEnter"}};
        for (const auto& [code, name] : others) m[code] = name;
        return m;
    }();
    auto it = names.find(code);
    return it == names.end() ? nullptr : it->second.c_str();
}

// Face buttons are named by their place on the pad, so A, the lowest one, is "South". A name such
// as "Dpad/Up" is a path inside the gamepad. Buttons not listed, the guide button among them, give
// nullptr and Translate sends nothing for them.
const char* ButtonName(Uint8 button) {
    switch (static_cast<SDL_GameControllerButton>(button)) {
        case SDL_CONTROLLER_BUTTON_A:
            return "South";
        case SDL_CONTROLLER_BUTTON_B:
            return "East";
        case SDL_CONTROLLER_BUTTON_X:
            return "West";
        case SDL_CONTROLLER_BUTTON_Y:
            return "North";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Select";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "LeftStickPress";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "RightStickPress";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Dpad/Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Dpad/Down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Dpad/Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Dpad/Right";
        default:
            return nullptr;
    }
}

// Stick axes: SDL's y grows downwards; a small dead zone keeps a resting stick at zero.
float StickAxis(Sint16 raw) {
    constexpr float kDeadZone = 0.125f;
    // Sint16 reaches one step further down than up: -32768 / 32767 is slightly below -1, hence the
    // clamp.
    float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    if (std::fabs(v) < kDeadZone) return 0.0f;
    // Rescales what lies beyond the dead zone to the full range, so the value grows from 0 without
    // a jump at the edge. A raw 16384 is about 0.5 and becomes (0.5 - 0.125) / 0.875, about 0.43;
    // full deflection still gives 1.
    return (v - std::copysign(kDeadZone, v)) / (1.0f - kDeadZone);
}

}  // namespace

SdlInputSource::SdlInputSource() {
    m_keyboard = InputSystem::AddDevice<Keyboard>().Id();
    m_mouse = InputSystem::AddDevice<Mouse>().Id();
    m_touch = InputSystem::AddDevice<Touchscreen>().Id();
    // Failure here is not fatal: keyboard, mouse and touch go on working, and AddController then
    // does nothing. On success SDL reports pads that are already plugged in as added events, so
    // they take the same way in as later ones.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_controllerSubsystem = true;
    } else {
        Log::Warning(std::string("SdlInputSource: no game controllers: ") + SDL_GetError());
    }
    InputSystem::AddSource(*this);
}

SdlInputSource::~SdlInputSource() {
    // Unregistered first, so that the input system no longer holds this source while its devices
    // and handles are taken apart.
    InputSystem::RemoveSource(*this);
    // Events fed after the last poll are still owned here.
    for (SDL_Event* event : m_queued) delete event;
    for (auto& [id, pad] : m_pads) {
        if (InputDevice* device = InputSystem::FindDevice(pad.second)) InputSystem::RemoveDevice(*device);
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.first));
    }
    // Looked up by id because a device may already have been removed elsewhere.
    for (int id : {m_keyboard, m_mouse, m_touch}) {
        if (InputDevice* device = InputSystem::FindDevice(id)) InputSystem::RemoveDevice(*device);
    }
    // SDL counts the users of a subsystem, so only a successful init may be paired with a quit.
    if (m_controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The copy is needed because the caller's event may be reused before the next poll. Poll deletes
// it after translation, or the destructor if no poll comes.
void SdlInputSource::Feed(const SDL_Event& event) { m_queued.push_back(new SDL_Event(event)); }

void SdlInputSource::Poll() {
    // Takes the whole batch out first, so an event fed during translation waits for the next poll;
    // the clear makes sure that the moved-from vector is empty.
    auto queued = std::move(m_queued);
    m_queued.clear();
    // Values noted in the previous poll must not outlive it: the devices are the source again, and
    // movement sums start from zero.
    m_sent.clear();
    for (SDL_Event* event : queued) {
        Translate(*event);
        delete event;
    }
}

GamepadKind SdlInputSource::KindOf(int sdlControllerType, int vendor, int product) {
    // The vendor and product pair is tested before SDL's type, so it decides whatever type SDL
    // reports.
    if (vendor == 0x28DE && product == 0x1205) return GamepadKind::SteamDeck;
    switch (static_cast<SDL_GameControllerType>(sdlControllerType)) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return GamepadKind::Xbox;
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            return GamepadKind::PlayStation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return GamepadKind::Switch;
        default:
            return GamepadKind::Generic;
    }
}

// Gives the value a control will have once the events queued in this poll are applied: the last
// one sent, or else what the device reads now. If a stick's x goes to 0.6 and its y event follows
// in the same poll, the device still reads the old x, and only m_sent supplies the 0.6. A control
// the device lacks gives zero.
Vector2 SdlInputSource::Latest(InputDevice& device, const char* control) const {
    auto it = m_sent.find({device.Id(), control});
    if (it != m_sent.end()) return it->second;
    const std::string name = control;
    // These two are sums over one poll. Starting from the device's reading could count earlier
    // movement again. The std::string makes this a comparison of text, not of pointers.
    if (name == "Delta" || name == "Scroll") return Vector2::Zero();
    InputControl* target = device.TryGetControl(control);
    return target ? target->ReadVector2() : Vector2::Zero();
}

// Queues one control's new value as a delta event and notes it for Latest. A name that the device
// does not have is dropped silently, without a note or an event.
void SdlInputSource::Send(InputDevice& device, const char* control, Vector2 value) {
    InputControl* target = device.TryGetControl(control);
    if (!target) return;
    m_sent[{device.Id(), control}] = value;
    InputEvent event(InputEventType::Delta, device.Id());
    event.Add(target->Index(), value);
    InputSystem::QueueEvent(std::move(event));
}

void SdlInputSource::AddController(int joystickIndex) {
    if (!m_controllerSubsystem) return;
    SDL_GameController* controller = SDL_GameControllerOpen(joystickIndex);
    if (!controller) {
        Log::Warning(std::string("SdlInputSource: cannot open a game controller: ") + SDL_GetError());
        return;
    }
    // The joystick index is only good for opening; later events carry the instance id, so that is
    // the key in m_pads.
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (m_pads.contains(instance)) {
        // Opening a controller that is already open returns the same handle with its use count
        // raised. This close takes back only that extra use, and the first registration stays
        // valid.
        SDL_GameControllerClose(controller);
        return;
    }
    const GamepadKind kind =
        KindOf(SDL_GameControllerGetType(controller), SDL_GameControllerGetVendor(controller),
               SDL_GameControllerGetProduct(controller));
    const char* name = SDL_GameControllerName(controller);
    // SDL may know no name and return null, which must not reach a string constructor.
    Gamepad& pad = InputSystem::AddDevice<Gamepad>(kind, name ? name : "Gamepad");
    pad.SetRumbleOutput([controller](float low, float high) {
        // Scales 0..1 to SDL's 16-bit motor range, so 0.5 becomes 32767. The closure holds the raw
        // handle and may run only while the controller is open.
        SDL_GameControllerRumble(controller, static_cast<Uint16>(low * 65535.0f),
                                 static_cast<Uint16>(high * 65535.0f), low > 0.0f || high > 0.0f ? 10000 : 0);
    });
    m_pads[instance] = {controller, pad.Id()};
}

void SdlInputSource::RemoveController(int instanceId) {
    auto it = m_pads.find(instanceId);
    // An id without an entry is normal here, for example when opening that controller failed.
    if (it == m_pads.end()) return;
    // The device goes before the handle is closed, because its rumble output still uses that
    // handle.
    if (InputDevice* device = InputSystem::FindDevice(it->second.second)) InputSystem::RemoveDevice(*device);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.first));
    m_pads.erase(it);
}

void SdlInputSource::Translate(const SDL_Event& event) {
    // Looked up for each event, since a device may be removed between two of them; the cases below
    // skip a device that is null.
    InputDevice* keyboard = InputSystem::FindDevice(m_keyboard);
    InputDevice* mouse = InputSystem::FindDevice(m_mouse);
    InputDevice* touch = InputSystem::FindDevice(m_touch);
    auto padOf = [&](SDL_JoystickID id) -> InputDevice* {
        auto it = m_pads.find(id);
        return it == m_pads.end() ? nullptr : InputSystem::FindDevice(it->second.second);
    };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A repeat brings no change of state: the control is already at 1 while the key is
            // held.
            if (event.key.repeat || !keyboard) break;
            if (const char* key = KeyName(event.key.keysym.scancode)) {
                Send(*keyboard, key, {event.type == SDL_KEYDOWN ? 1.0f : 0.0f, 0.0f});
            }
            break;
        case SDL_TEXTINPUT:
            // Text comes as its own event, because the keyboard layout, dead keys or an input
            // method decide which characters a key press yields.
            if (keyboard) {
                InputEvent text(InputEventType::Text, keyboard->Id());
                text.SetText(event.text.text);
                InputSystem::QueueEvent(std::move(text));
            }
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. They are skipped here and for buttons,
            // since the finger events already report them.
            if (!mouse || event.motion.which == SDL_TOUCH_MOUSEID) break;
            {
                // The renderer's logical size makes SDL report layout pixels, whatever the window's size;
                // screen points grow upwards, as the canvas reads them.
                const float height = RectTransform::ScreenRect().height;
                // Flips the y axis: with a height of 1080, SDL's y of 100 becomes 980.
                Send(*mouse, "Position",
                     {static_cast<float>(event.motion.x), height - static_cast<float>(event.motion.y)});
                // Each send replaces the value before it, so the running sum has to be sent: two
                // motions of 3 and 4 in one poll send 3 and then 7. The y part is negated to match
                // the flipped position.
                Send(*mouse, "Delta",
                     Latest(*mouse, "Delta") + Vector2(static_cast<float>(event.motion.xrel),
                                                       -static_cast<float>(event.motion.yrel)));
                break;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!mouse || event.button.which == SDL_TOUCH_MOUSEID) break;
            const char* name = event.button.button == SDL_BUTTON_LEFT     ? "LeftButton"
                               : event.button.button == SDL_BUTTON_RIGHT  ? "RightButton"
                               : event.button.button == SDL_BUTTON_MIDDLE ? "MiddleButton"
                                                                          : nullptr;
            // Buttons other than these three have no name and send nothing.
            if (name) Send(*mouse, name, {event.type == SDL_MOUSEBUTTONDOWN ? 1.0f : 0.0f, 0.0f});
            break;
        }
        case SDL_MOUSEWHEEL:
            if (mouse) {
                // Summed like the mouse delta, so several wheel events in one poll add up instead
                // of the last one winning.
                Send(*mouse, "Scroll",
                     Latest(*mouse, "Scroll") +
                         Vector2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (!touch) break;
            // Normalised over the renderer's logical viewport, so layout pixels; growing upwards.
            const Rect screen = RectTransform::ScreenRect();
            // Sent before "Press", so a new touch already has its own place when the press
            // arrives. Finger coordinates run from 0 to 1: on a screen 800 high, y 0.25 becomes
            // 0.75 * 800 = 600.
            Send(*touch, "Position", {event.tfinger.x * screen.width, (1.0f - event.tfinger.y) * screen.height});
            if (event.type != SDL_FINGERMOTION)
                Send(*touch, "Press", {event.type == SDL_FINGERDOWN ? 1.0f : 0.0f, 0.0f});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added controller "which" is a joystick index, but for a removed one it is the
            // instance id; the two must not be swapped.
            AddController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (InputDevice* pad = padOf(event.cbutton.which)) {
                if (const char* name = ButtonName(event.cbutton.button)) {
                    Send(*pad, name, {event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f, 0.0f});
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            InputDevice* pad = padOf(event.caxis.which);
            if (!pad) break;
            const float value = StickAxis(event.caxis.value);
            // An SDL axis event carries only one half of a stick, while the control takes both, so
            // the other half is filled in from Latest. SDL's y grows downwards, hence the minus
            // sign for y.
            auto stick = [&](const char* name, bool isX) {
                Vector2 v = Latest(*pad, name);
                if (isX)
                    v.x = value;
                else
                    v.y = -value;
                Send(*pad, name, v);
            };
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    stick("LeftStick", true);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    stick("LeftStick", false);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    stick("RightStick", true);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    stick("RightStick", false);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers run from 0 to 32767 and skip StickAxis, so they have no dead zone:
                    // a raw 16384 gives about 0.5.
                    Send(*pad, "LeftTrigger",
                         {std::max(0.0f, static_cast<float>(event.caxis.value) / 32767.0f), 0.0f});
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    Send(*pad, "RightTrigger",
                         {std::max(0.0f, static_cast<float>(event.caxis.value) / 32767.0f), 0.0f});
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Zelt::Engine
