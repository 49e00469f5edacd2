#pragma once
// What the player sees when a start-up step fails: a screen that names the step and the error, in
// place of a black window, until any button is pressed; then the application quits.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App {

class StartupFailureScreen : public Engine::Component {
protected:
    void Update() override;

private:
    int m_frames = 0;
};

// Builds the screen under a canvas above everything else; the texts fall back to English while the
// localised table is not there (the language or catalogue step itself may be what failed).
Engine::SceneNode& ShowStartupFailure(const std::string& step, const std::string& detail);

// The screen that says the save data can be neither read nor written, with the reason, until the player
// chooses: true to try again (Enter, gamepad South), false to quit (Escape, gamepad East).
Engine::Task<bool> AskRetrySaveData(const std::string& reason);

// The localised text of key, or fallback when the table lacks it.
std::string UiTextOr(const std::string& key, const std::string& fallback);

}  // namespace Zelt::App
