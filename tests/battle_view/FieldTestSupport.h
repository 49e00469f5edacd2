#pragma once
// A bare field view on a canvas of its own, and the spawn step its tests drive: the field completes
// the spawn's handler, and the test releases it as the battle would.

#include <gtest/gtest.h>

#include "battle/flow/helper/TaskHandler.h"
#include "battle_view/FieldView.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View::Testing {

// The field with its partner point and an enemy group without layouts, not set up yet.
inline FieldView& PlaceField() {
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    auto& point = PlaceUi("PartnerPoint", canvas, {-500.0f, 0.0f}, {10.0f, 10.0f});
    auto& group = PlaceUi("Group", canvas, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<EnemySpawnLayoutGroup>();
    auto& field = PlaceUi("Field", canvas, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<FieldView>();
    field.SetParts({&point, &group, nullptr});
    return field;
}

// Runs start with a rented handler and steps until the field has completed it.
template <class F>
void SpawnAndRelease(Engine::Test::TestApp& app, F start) {
    auto& handler = Battle::Helper::TaskHandlerPool::Rent();
    start(handler);
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
    handler.ResetTaskCondtition();
    handler.DoComplete();
}

}  // namespace Zelt::App::Battle::View::Testing
