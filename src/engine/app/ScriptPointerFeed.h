#pragma once
// An input script's mouse into the UI's pointer input, as the window's mouse goes there: scripted moves,
// clicks and the wheel press the buttons under them.

#include "engine/input/InputScript.h"
#include "engine/ui/EventSystem.h"

namespace Zelt::Engine {

class ScriptPointerFeed final : public ScriptPointer {
public:
    void MoveTo(Vector2 screen) override { Ui::PointerInput::Instance().MoveTo(screen); }
    void Button(int button, bool down) override {
        const auto which = static_cast<Ui::PointerButton>(button);
        if (down) {
            Ui::PointerInput::Instance().Press(which);
        } else {
            Ui::PointerInput::Instance().Release(which);
        }
    }
    void Scroll(Vector2 notches) override { Ui::PointerInput::Instance().Scroll(notches); }
};

}  // namespace Zelt::Engine
