#include "engine/assets/Template.h"

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

Template::Template(std::string rootName, Builder builder)
    : m_rootName(std::move(rootName)), m_builder(std::move(builder)) {
    if (!m_builder) throw ArgumentError("A template needs a builder.");
}

SceneNode& Template::Instantiate(SceneNode* parent, bool worldPositionStays) const {
    LifecycleBatch batch;
    // Under a UI parent the root is a UI node too, so layouts and canvases can place it.
    const bool ui = parent && parent->GetRectTransform();
    SceneNode* at = worldPositionStays ? nullptr : parent;
    SceneNode& root = ui ? SceneNode::CreateUi(m_rootName, at) : SceneNode::Create(m_rootName, at);
    try {
        if (worldPositionStays && parent) root.GetTransform().SetParent(&parent->GetTransform(), true);
        m_builder(root);
    } catch (...) {
        Destroy(root);
        throw;
    }
    return root;
}

}  // namespace Zelt::Engine
