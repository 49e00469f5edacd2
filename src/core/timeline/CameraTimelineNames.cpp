#include "core/timeline/CameraTimelineNames.h"

#include "engine/assets/Stowage.h"

namespace Zelt::App::Timeline {

std::string BattleCameraDirectorKey(std::string_view timelineName) {
    return "BattleCameraDirectors/" + std::string(timelineName) + ".prefab";
}

std::string BattleCameraBindingKey(std::string_view timelineName) {
    return "BattleCameraTimelines/" + std::string(timelineName) + ".playable[]";
}

std::string_view EffectiveTimelineNameView(std::string_view baseName, std::string_view extensionName) {
    if (extensionName.empty()) return baseName;
    // The director's key is only looked up: it is written in the thread's scratch text, whose buffer
    // stays for the next name.
    static thread_local std::string key;
    constexpr std::string_view kFolder = "BattleCameraDirectors/";
    key.assign(kFolder).append(baseName).append("_").append(extensionName).append(".prefab");
    const std::string_view combined = std::string_view(key).substr(kFolder.size(), baseName.size() + 1 + extensionName.size());
    if (Engine::Stowage::Locate<Engine::Asset>(key)) return combined;
    return baseName;
}

std::string GetEffectiveTimelineName(std::string_view baseName, std::string_view extensionName) {
    return std::string(EffectiveTimelineNameView(baseName, extensionName));
}

}  // namespace Zelt::App::Timeline
