/*
 * Checks the scene node helpers: getting a component or adding it when missing, setting a layer on
 * a whole subtree, and searching descendants by name. The fixture's app hosts the nodes, and its
 * frame step completes a destroy. The search tests share one small tree whose repeated name makes
 * the visiting order visible in the result.
 */
#include <gtest/gtest.h>

#include "core/util/SceneNodeExtensions.h"
#include "core/util/TransformDeepChildExtension.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace ZeltKit {
namespace {

using Zelt::Engine::Component;
using Zelt::Engine::SceneNode;
using Zelt::Engine::Transform;

// An empty component type of the test's own, so a node has one only if the helper added it.
struct Marker : Component {};

class SceneNodeExtensionsTest : public ::testing::Test {
protected:
    Zelt::Engine::Test::TestApp m_app{{.seed = 7}};
};

TEST_F(SceneNodeExtensionsTest, GetAddComponentAddsOnlyOnce) {
    SceneNode& node = SceneNode::Create("node");
    // Counted first and compared as a difference, so the test does not depend on what a new node
    // already carries.
    const std::size_t before = node.ComponentCount();
    Marker& first = SceneNodeExtensions::GetAddComponent<Marker>(node);
    Marker& second = SceneNodeExtensions::GetAddComponent<Marker>(node);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(node.ComponentCount(), before + 1);
}

TEST_F(SceneNodeExtensionsTest, GetAddComponentImplTakesTheTypeAsAValue) {
    SceneNode& node = SceneNode::Create("node");
    const auto type = SceneNodeExtensions::ComponentType::Of<Marker>();
    Component& added = SceneNodeExtensions::GetAddComponentImpl(node, type);
    EXPECT_EQ(&added, node.GetComponent<Marker>());
    // The value-based and the template entry point must agree: both return the component that is
    // already there and add no second one.
    EXPECT_EQ(&SceneNodeExtensions::GetAddComponentImpl(node, type), &added);
    EXPECT_EQ(&SceneNodeExtensions::GetAddComponent<Marker>(node), &added);
    // A type value whose other two fields are null is refused with an error.
    EXPECT_THROW(SceneNodeExtensions::GetAddComponentImpl(node, {"Broken", nullptr, nullptr}),
                 Zelt::Engine::ArgumentError);
}

TEST_F(SceneNodeExtensionsTest, GetAddComponentReplacesADestroyedOne) {
    SceneNode& node = SceneNode::Create("node");
    Zelt::Engine::Destroy(SceneNodeExtensions::GetAddComponent<Marker>(node));
    // The step lets the destroy finish. The assertion then confirms that the node has no Marker
    // before the helper is asked again.
    m_app.StepFrames(1);
    ASSERT_EQ(node.GetComponent<Marker>(), nullptr);
    EXPECT_NE(&SceneNodeExtensions::GetAddComponent<Marker>(node), nullptr);
    EXPECT_NE(node.GetComponent<Marker>(), nullptr);
}

TEST_F(SceneNodeExtensionsTest, SetLayerReachesTheWholeSubtree) {
    SceneNode& root = SceneNode::Create("root");
    SceneNode& child = SceneNode::Create("child", &root);
    SceneNode& grandchild = SceneNode::Create("grandchild", &child);
    SceneNode& other = SceneNode::Create("other");
    // Deactivated before the call, to show that the walk also reaches inactive nodes.
    grandchild.SetActive(false);
    SceneNodeExtensions::SetLayer(root, 5);
    EXPECT_EQ(root.Layer(), 5);
    EXPECT_EQ(child.Layer(), 5);
    EXPECT_EQ(grandchild.Layer(), 5);
    // A separate root, so it keeps layer 0.
    EXPECT_EQ(other.Layer(), 0);
}

// root ─ A ─ A1 ─ X (deep)
//      └ X (shallow)
class FindDeepChildTest : public SceneNodeExtensionsTest {
protected:
    // Members are initialised in the order they are declared, so each parent must stand above its
    // children. That order also makes A the first child of the root and the shallow X the second.
    // The root is named "X" too, so a search that compared its starting node would return the
    // wrong transform.
    SceneNode& m_root = SceneNode::Create("X");
    SceneNode& m_a = SceneNode::Create("A", &m_root);
    SceneNode& m_a1 = SceneNode::Create("A1", &m_a);
    SceneNode& m_deepX = SceneNode::Create("X", &m_a1);
    SceneNode& m_shallowX = SceneNode::Create("X", &m_root);
};

// Depth first: the X three levels down under A wins over the direct child X, which a breadth-first
// search would return.
TEST_F(FindDeepChildTest, SearchesTheFirstChildsSubtreeBeforeTheNextChild) {
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(m_root.GetTransform(), "X"),
              &m_deepX.GetTransform());
}

TEST_F(FindDeepChildTest, NeverComparesTheParentAndIsCaseSensitive) {
    // The search starts at A1 itself and below it there is only an X, so the name is not found.
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(m_a1.GetTransform(), "A1"), nullptr);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(m_root.GetTransform(), "a1"), nullptr);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(m_root.GetTransform(), "A1"), &m_a1.GetTransform());
}

TEST_F(FindDeepChildTest, FindsInactiveDescendants) {
    // This takes A1 out of the active hierarchy as well, and yet the search must still find it.
    m_a.SetActive(false);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(m_root.GetTransform(), "A1"), &m_a1.GetTransform());
}

}  // namespace
}  // namespace ZeltKit
