// Template roots take the kind of transform their parent has.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/Template.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Test {
namespace {

using TemplateUiRootTest = AssetRootFixture;

// The parent decides the root's kind, not the template's content: the builder adds a UI child in
// every case, yet the root under a plain parent stays plain.
TEST_F(TemplateUiRootTest, AUiParentGivesAUiRoot) {
    Template card("Card", [](SceneNode& root) { SceneNode::CreateUi("Child", &root); });
    SceneNode& canvas = SceneNode::CreateUi("Canvas");
    SceneNode& plain = SceneNode::Create("Plain");
    struct Case {
        SceneNode* parent;
        bool worldPositionStays;
        bool ui;
    };
    // The canvas is tried with both values of worldPositionStays, since the flag must not change
    // the kind. Without a parent the root is plain.
    for (const Case& c : {Case{&canvas, false, true}, Case{&canvas, true, true}, Case{&plain, false, false},
                          Case{nullptr, false, false}}) {
        SceneNode& root = card.Instantiate(c.parent, c.worldPositionStays);
        EXPECT_EQ(root.GetRectTransform() != nullptr, c.ui);
        EXPECT_EQ(root.Parent(), c.parent);
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
