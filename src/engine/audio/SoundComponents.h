#pragma once
// Scene objects of the sound middleware: the set-up's host (its main object, alive as long as the
// node) and a creator of sound groups at run time (voice packs), whose groups go with it.

#include <vector>

#include "engine/audio/SoundSetup.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class SoundSetupHost : public Component {
public:
    explicit SoundSetupHost(SoundSetup setup) : m_setup(std::move(setup)) {}
    const SoundSetup& Setup() const { return m_setup; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    SoundSetup m_setup;
};

class DynamicSoundGroupCreator : public Component {
public:
    explicit DynamicSoundGroupCreator(std::vector<SoundGroupDefinition> groups)
        : m_groups(std::move(groups)) {}
    const std::vector<SoundGroupDefinition>& Groups() const { return m_groups; }
    // Adds the groups that do not exist yet; the ones it added, and those made elsewhere with one of its
    // definitions' addresses as the creator, leave when it is destroyed.
    void CreateGroups();

protected:
    void OnDestroy() override;

private:
    std::vector<SoundGroupDefinition> m_groups;
};

}  // namespace Zelt::Engine
