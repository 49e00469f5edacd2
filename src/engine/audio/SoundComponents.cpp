#include "engine/audio/SoundComponents.h"

#include <cstdint>

#include "engine/audio/SoundSystem.h"

namespace Zelt::Engine {

void SoundSetupHost::Awake() { SoundSystem::LoadSetup(m_setup); }

void SoundSetupHost::OnDestroy() { SoundSystem::UnloadSetup(); }

void DynamicSoundGroupCreator::CreateGroups() {
    for (const auto& group : m_groups) {
        SoundSystem::CreateGroupFromDefinition(group, reinterpret_cast<std::uintptr_t>(this));
    }
}

void DynamicSoundGroupCreator::OnDestroy() {
    SoundSystem::RemoveGroupsOf(reinterpret_cast<std::uintptr_t>(this));
    // Groups made from one of its definitions by that definition's identity go too.
    for (const auto& group : m_groups) SoundSystem::RemoveGroupsOf(reinterpret_cast<std::uintptr_t>(&group));
}

}  // namespace Zelt::Engine
