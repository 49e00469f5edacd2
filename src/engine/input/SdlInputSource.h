#pragma once
// SdlInputSource: turns SDL events into input events. The application hands every polled SDL event to
// Feed; the events are applied in the next input step. It adds a keyboard, a mouse and a touchscreen,
// and a gamepad per game controller as SDL reports it (hot-plug included).

#include <map>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"

union SDL_Event;

namespace Zelt::Engine {

class SdlInputSource final : public IInputSource {
public:
    // Starts SDL's game-controller subsystem (a failure is logged; keyboard and mouse still work).
    // Destroying the source removes its devices.
    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Feed(const SDL_Event& event);
    void Poll() override;

    // SDL's controller type and USB ids, as a player would name the pad.
    static GamepadKind KindOf(int sdlControllerType, int vendor, int product);

private:
    void Translate(const SDL_Event& event);
    void AddController(int joystickIndex);
    void RemoveController(int instanceId);
    void Send(InputDevice& device, const char* control, Vector2 value);
    // The value last sent in this step (deltas count from zero each step), else the device's.
    Vector2 Latest(InputDevice& device, const char* control) const;

    std::vector<SDL_Event*> m_queued;
    std::map<std::pair<int, std::string>, Vector2> m_sent;
    std::map<int, std::pair<void*, int>> m_pads;  // SDL instance id -> (SDL_GameController*, device id)
    int m_keyboard = 0;
    int m_mouse = 0;
    int m_touch = 0;
    bool m_controllerSubsystem = false;
};

}  // namespace Zelt::Engine
