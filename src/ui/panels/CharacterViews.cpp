/*
 * Puts one character at a time under the view's node, chosen by address. SetupTask clears the old
 * character, then either builds a picture node from a sprite or awaits an instance of a template,
 * and records the node, its animator and the address. TrySetupTask wraps it for callers that carry
 * on without a model.
 */
#include "ui/panels/CharacterViews.h"

#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::Common::Character {

using namespace Engine;

void SimpleCharacterView::ClearCharacter() {
    if (SceneNode* instance = m_characterInstance.Get()) {
        // A node that ReleaseInstance does not take back is destroyed directly.
        if (!Stowage::ReleaseInstance(*instance)) Destroy(*instance);
    }
    m_characterInstance = nullptr;
}

Task<> SimpleCharacterView::SetupTask(std::string address, Vector3 position) {
    if (address == m_charaAddress) co_return;
    ClearCharacter();
    // A template wins when the address names both kinds. An address that names neither goes on to
    // InstantiateAsync and fails or comes back empty there.
    if (!Stowage::Locate<Template>(address) && Stowage::Locate<Sprite>(address)) {
        // A character drawn as a picture: it stands over the view's whole rectangle.
        SceneNode& node = SceneNode::CreateUi("Picture", &GetNode());
        if (auto* rect = node.GetRectTransform()) {
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
            rect->SetSizeDelta({0, 0});
        }
        auto& image = node.AddComponent<Ui::Image>();
        image.SetSprite(address);
        // Presses pass through the picture to the elements behind it.
        image.SetRaycastTarget(false);
        node.GetTransform().SetLocalPosition(position);
        m_characterInstance = &node;
        // A picture has no animator, so Animator() must not go on returning the former model's.
        m_animator = nullptr;
        m_charaAddress = address;
        co_return;
    }
    Handle<SceneNode> instance = co_await Stowage::InstantiateAsync(address, &GetNode(), {.worldPositionStays = false});
    m_characterInstance = instance;
    if (SceneNode* node = instance.Get()) {
        node->GetTransform().SetLocalPosition(position);
        m_animator = node->GetComponent<Engine::Animator>();
    } else {
        m_animator = nullptr;
    }
    // An exception from the await skips this line, so a second request for the address that failed
    // is tried again, not taken as already shown.
    m_charaAddress = address;
}

Task<> SimpleCharacterView::TrySetupTask(std::string address, std::string owner) {
    try {
        co_await SetupTask(std::move(address), {0.0f, 0.0f, 0.0f});
    } catch (const OperationCanceledError&) {
        // Caught ahead of the general handler, so that a cancellation reaches the caller and is
        // not logged as a missing model.
        throw;
    } catch (const std::exception& e) {
        Log::Warning(owner + ": the character's model is not shown: " + e.what());
    }
}

}  // namespace Zelt::App::Common::Character
