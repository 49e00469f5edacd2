/*
 * Answers routing questions as plain values, holding no state and changing no scene itself; the
 * caller carries out the step that is returned.
 */
#include "run/map/RunRoute.h"

#include "app/scenes/SceneName.h"

namespace Zelt::App::Run {

using SceneManagement::SceneName;

NodeScene SceneAfterDivination() { return {SceneName::k_Map, nullptr}; }

NodeScene SceneAfterNode() { return {SceneName::k_Map, nullptr}; }

NodeScene SceneAfterEnding(const SceneManagement::EndingArgs* ending) {
    // Null is tested first, so the name is read only from arguments that exist.
    if (!ending || ending->NextSceneName.empty()) return {};
    return {ending->NextSceneName, ending->NextSceneArgs};
}

RunEndScene RunEndSceneOf(const std::string& sceneName) {
    if (sceneName == SceneName::k_MapClear) return RunEndScene::Cleared;
    if (sceneName == SceneName::k_MapFailed) return RunEndScene::Failed;
    return RunEndScene::None;
}

}  // namespace Zelt::App::Run
