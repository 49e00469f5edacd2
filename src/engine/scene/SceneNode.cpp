/*
 * Builds nodes, links them into the hierarchy and looks them up by name or tag. Each node is owned
 * by one vector, its parent's children or its scene's roots, and moving it between them moves only
 * the pointer, so references stay valid. Changes are written to the node first and then reported
 * to Lifecycle, which makes the lifecycle calls now or when a batch ends.
 */
#include "engine/scene/SceneNode.h"

#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine {

using SceneDetail::Lifecycle;

// The Transform must stay at the front of m_components, since GetTransform casts the first element
// unchecked. It is linked here by hand and does not pass through Attach.
SceneNode::SceneNode(std::string name, std::unique_ptr<Transform> transform) : m_name(std::move(name)) {
    transform->m_node = this;
    transform->m_isTransform = true;
    m_components.reserve(2);  // most nodes get one component besides the Transform
    m_components.push_back(std::move(transform));
}

SceneNode::~SceneNode() = default;

SceneNode& SceneNode::Create(std::string name, SceneNode* parent) {
    return CreateWith(std::move(name), parent, std::unique_ptr<Transform>(new Transform()));
}

SceneNode& SceneNode::CreateUi(std::string name, SceneNode* parent) {
    return CreateWith(std::move(name), parent, std::unique_ptr<Transform>(new RectTransform()));
}

SceneNode& SceneNode::CreateWith(std::string name, SceneNode* parent, std::unique_ptr<Transform> transform) {
    std::unique_ptr<SceneNode> owned(new SceneNode(std::move(name), std::move(transform)));
    SceneNode& node = *owned;
    if (parent) {
        node.m_parent = parent;
        node.m_scene = parent->m_scene;
        parent->m_children.push_back(std::move(owned));
    } else {
        SceneDetail::SceneData& scene = Scenes::CreationScene();
        node.m_scene = &scene;
        scene.roots.push_back(std::move(owned));
    }
    // Reported only once the node has its owner, parent and scene, so that code run from here
    // finds it in place.
    Lifecycle::NodeCreated(node);
    if (parent) Lifecycle::ChildrenChanged(*parent);
    return node;
}

bool SceneNode::ActiveInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->m_parent) {
        if (!n->m_activeSelf) return false;
    }
    return true;
}

void SceneNode::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    Lifecycle::NodeChanged(*this);
}

Scene SceneNode::GetScene() const { return Scene(m_scene->id); }

RectTransform* SceneNode::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(m_components.front().get());
}

void SceneNode::Attach(std::unique_ptr<Component> component, Component::CloneFn clone) {
    Component& c = *component;
    c.m_node = this;
    c.m_clone = clone;
    m_components.push_back(std::move(component));
    Lifecycle::ComponentAttached(c);
}

std::vector<std::unique_ptr<SceneNode>>& SceneNode::Siblings() const {
    return m_parent ? m_parent->m_children : m_scene->roots;
}

// Hands ownership to the caller and keeps the order of the remaining siblings. m_parent and
// m_scene are left unchanged, and as Siblings depends on them, detach before relinking. Returns
// null if the owner does not hold this node.
std::unique_ptr<SceneNode> SceneNode::DetachFromOwner() {
    auto& siblings = Siblings();
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            auto owned = std::move(*it);
            siblings.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void SceneNode::SetSceneRecursive(SceneDetail::SceneData* scene) {
    m_scene = scene;
    for (auto& child : m_children) child->SetSceneRecursive(scene);
}

namespace {

bool InLoadedScene(const SceneNode& node) { return node.GetScene().IsLoaded(); }

}  // namespace

SceneNode* SceneNode::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    const bool fromRoot = nameOrPath.front() == '/';
    if (fromRoot) nameOrPath.remove_prefix(1);
    // "/a/b" becomes the segments a and b with fromRoot set: a node named b matches if its parent
    // is a and that parent has none. A trailing slash leaves an empty last segment, which only a
    // node with an empty name matches.
    std::vector<std::string_view> segments;
    for (std::size_t start = 0;;) {
        std::size_t slash = nameOrPath.find('/', start);
        segments.push_back(nameOrPath.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    for (SceneNode* node : Lifecycle::LiveNodes()) {
        if (node->m_name != segments.back() || !node->ActiveInHierarchy() || !InLoadedScene(*node)) continue;
        const SceneNode* at = node;
        bool matches = true;
        // Compares the remaining segments from right to left while climbing; running out of
        // ancestors fails the match.
        for (std::size_t i = segments.size() - 1; matches && i > 0; --i) {
            at = at->m_parent;
            matches = at && at->m_name == segments[i - 1];
        }
        if (matches && fromRoot && at->m_parent) matches = false;
        if (matches) return node;
    }
    return nullptr;
}

SceneNode* SceneNode::FindWithTag(std::string_view tag) {
    for (SceneNode* node : Lifecycle::LiveNodes()) {
        if (node->m_tag == tag && node->ActiveInHierarchy() && InLoadedScene(*node)) return node;
    }
    return nullptr;
}

}  // namespace Zelt::Engine
