#pragma once
// Stand-in for the camera timeline spawner's name rule until the direction layer lands: headless runs
// have no catalogue of character-specific directors, so the base name stands.

#include <string>
#include <string_view>

namespace Zelt::App::Battle::Direction {

class CameraTimelineSpawner {
public:
    static std::string GetEffectiveTimelineName(std::string_view baseName, std::string_view /*extensionName*/) {
        return std::string(baseName);
    }
};

}  // namespace Zelt::App::Battle::Direction
