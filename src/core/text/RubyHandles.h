#pragma once
// What the two furigana processors do alike when their node is copied: the reading template and the
// readings made under the copied node follow the copy; readings elsewhere stay with the original.

#include <algorithm>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"

namespace Zelt::UI {

inline void RemapRubyHandles(const Engine::HandleRemapper& remapper, Engine::Handle<Engine::Ui::Text>& prefab,
                             std::vector<Engine::Handle<Engine::SceneNode>>& rubyObjects) {
    remapper.Remap(prefab);
    std::erase_if(rubyObjects, [&](auto& handle) {
        if (!remapper.CopyOf(handle.Get())) return true;
        remapper.Remap(handle);
        return false;
    });
}

}  // namespace Zelt::UI
