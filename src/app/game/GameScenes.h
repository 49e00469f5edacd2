#pragma once
// The game's scenes, wipe templates and system objects: the boot scene (Context and the splash), the
// title, and a placeholder for every scene whose screen is not built yet. A placeholder shows its name
// and goes back to the title on Cancel, so that every transition can run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneBase.h"
#include "engine/input/ActionSet.h"

namespace Zelt::App {

inline constexpr const char* k_bootSceneKey = "Scenes/Boot";
// The story fade's template: a colour over the screen, black unless the story sets one.
inline constexpr const char* k_fadeWipeAddress = "WipeAsset/Wipe_Fade";

struct GameSceneOptions {
    // The input actions; none: the system objects get no player input.
    std::shared_ptr<Engine::ActionSet> actions;
    // Length of the splash's "in" state in seconds.
    float splashSeconds = 2.0f;
    // Length of the intro and of the title loop (the loop waits for Submit this long).
    float introSeconds = 1.0f;
    float titleLoopSeconds = 30.0f;
    // Length of the wipes' in and out states.
    float wipeSeconds = 0.25f;
    // How long a load lasts before the loading screen shows a card and the loading mark appears.
    float loadingDelaySeconds = 2.0f;
};

// Registers everything once; a scene key a later screen registered first is kept, so real screens
// replace their placeholders by registering before this runs.
void RegisterGameScenes(const GameSceneOptions& options);
// The default wipe's template: it shows the loading screen (kept when one is registered already).
void RegisterSceneLoadingWipe();
// The loading screen (a backdrop with the card and its caption), the loading mark and the saving mark,
// under the system root as the boot builds them.
void BuildLoadingScreen(Engine::SceneNode& system, const GameSceneOptions& options);
// The scene names the last RegisterGameScenes gave a placeholder, no real scene having taken them.
const std::vector<std::string>& PlaceholderSceneNames();

// The stand-in of a scene that is not built yet.
class PlaceholderSceneProc : public SceneManagement::SceneBase<PlaceholderSceneProc> {
public:
    explicit PlaceholderSceneProc(std::string sceneName) : m_sceneName(std::move(sceneName)) {}
    Engine::Task<> OnStartScene() override;
    const std::string& SceneName() const { return m_sceneName; }

private:
    Engine::Task<> ListenTask();
    std::string m_sceneName;
    Engine::DisposablePtr m_cancel;
};

}  // namespace Zelt::App
