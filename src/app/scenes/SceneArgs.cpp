/*
 * Keeps one shared argument object per scene name; readers get the stored object itself, not a
 * copy.
 */
#include "app/scenes/SceneArgs.h"


namespace Zelt::App::SceneManagement {

SceneArgumentPtr SceneArgs::Get(const std::string& sceneName) const {
    auto found = m_args.find(sceneName);
    // A stored null looks the same as a missing entry here; Remove tells them apart.
    return found == m_args.end() ? nullptr : found->second;
}

void SceneArgs::Set(const std::string& sceneName, SceneArgumentPtr data) {
    m_args.insert_or_assign(sceneName, std::move(data));
}

bool SceneArgs::Remove(const std::string& sceneName) { return m_args.erase(sceneName) > 0; }

}  // namespace Zelt::App::SceneManagement
