#include "ui/panels/CharacterViews.h"

#include "engine/assets/Stowage.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Common::Character {

using namespace Engine;

void SimpleCharacterView::ClearCharacter() {
    if (SceneNode* instance = m_characterInstance.Get()) Stowage::ReleaseInstance(*instance);
}

Task<> SimpleCharacterView::SetupTask(std::string address, Vector3 position) {
    if (address == m_charaAddress) co_return;
    ClearCharacter();
    Handle<SceneNode> instance = co_await Stowage::InstantiateAsync(address, &GetNode(), {.worldPositionStays = false});
    m_characterInstance = instance;
    if (SceneNode* node = instance.Get()) {
        node->GetTransform().SetLocalPosition(position);
        m_animator = node->GetComponent<Engine::Animator>();
    } else {
        m_animator = nullptr;
    }
    m_charaAddress = address;
}

}  // namespace Zelt::App::Common::Character
