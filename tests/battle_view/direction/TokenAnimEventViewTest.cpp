/*
 * Wakes TokenAnimEventView on models of three scales and checks which children it rescales, what
 * LinkNode returns and how many log lines are written. Each case builds a fresh model and destroys
 * it again, so no state passes to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_view/direction/TokenAnimEventView.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::Direction {
namespace {

// A scaled model gives its four effect link children the inverse scale, once, when the bridge wakes.
TEST(TokenAnimEventViewTest, AScaledModelsLinkNodesKeepTheirAuthoredSize) {
    Engine::Test::TestApp app;
    struct Case {
        const char* name;
        Engine::Vector3 scale;
        bool compensated;
    };
    // The mean of the axes decides: 2, 2, 2 has mean 2, so the links get 1 / 2 = 0.5; 0.5, 1, 1.5
    // has mean 1 and its links are left alone.
    const std::vector<Case> cases = {
        {"unscaled", {1.0f, 1.0f, 1.0f}, false},
        {"twice the size", {2.0f, 2.0f, 2.0f}, true},
        {"axes differ but the mean is 1", {0.5f, 1.0f, 1.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.Log().Clear();
        auto& model = Engine::SceneNode::Create("Model");
        // Kept inactive until scale, children and bridge are in place, since the bridge does its
        // work once, on waking.
        model.SetActive(false);
        model.GetTransform().SetLocalScale(c.scale);
        std::vector<Engine::SceneNode*> links;
        for (const char* name : {"ef_link_Root", "ef_link_Center", "ef_link_Head", "ef_link_Front"})
            links.push_back(&Engine::SceneNode::Create(name, &model));
        auto& second = Engine::SceneNode::Create("ef_link_Root", &model);
        auto& deep = Engine::SceneNode::Create("ef_link_Head", links[0]);
        auto& bridge = model.AddComponent<TokenAnimEventView>();
        model.SetActive(true);
        const Engine::Vector3 expected = c.compensated ? Engine::Vector3{0.5f, 0.5f, 0.5f} : Engine::Vector3{1.0f, 1.0f, 1.0f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(links[static_cast<std::size_t>(i)]->GetTransform().LocalScale(), expected);
            EXPECT_EQ(bridge.LinkNode(i), c.compensated ? &links[static_cast<std::size_t>(i)]->GetTransform() : nullptr);
        }
        EXPECT_EQ(second.GetTransform().LocalScale(), (Engine::Vector3{1.0f, 1.0f, 1.0f})) << "a later child of that name";
        EXPECT_EQ(deep.GetTransform().LocalScale(), (Engine::Vector3{1.0f, 1.0f, 1.0f})) << "deeper than the children";
        // One line for the whole model, not one for each link; the log was cleared at the start of
        // the case.
        EXPECT_EQ(app.Log().Lines().size(), c.compensated ? 1u : 0u);
        Engine::Destroy(model);
        app.StepFrames(1);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
