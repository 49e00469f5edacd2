// Headless application frames (input, UI, animation and render steps through Test::TestApp): an idle
// canvas of widgets, and a scene of plain nodes. Time and allocations per steady frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocCount.h"
#include "engine/anim/UiTween.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace Zelt::Engine;

namespace {

void CountFrames(benchmark::State& state, Test::TestApp& app) {
    app.StepFrames(3);
    const std::uint64_t before = Bench::Allocations();
    for (auto _ : state) app.StepFrames(1);
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
}

// A menu-like canvas: a column of 20 rows, each a row of 4 buttons with a label and a text: 201 nodes
// with graphics, two levels of layout groups.
void BM_UiIdleCanvasFrame(benchmark::State& state) {
    Test::TestApp app;
    SceneNode& canvas = Test::MakeCanvas("Canvas", 0);
    canvas.AddComponent<Ui::VerticalLayoutGroup>();
    for (int r = 0; r < 20; ++r) {
        SceneNode& row = SceneNode::CreateUi("Row" + std::to_string(r), &canvas);
        row.AddComponent<Ui::HorizontalLayoutGroup>();
        row.AddComponent<Ui::Image>();
        for (int b = 0; b < 4; ++b) {
            SceneNode& button = SceneNode::CreateUi("Button", &row);
            button.AddComponent<Ui::Image>();
            button.AddComponent<Ui::Button>();
            SceneNode& label = SceneNode::CreateUi("Label", &button);
            label.AddComponent<Ui::Text>();
        }
        SceneNode& tail = SceneNode::CreateUi("Tail", &row);
        tail.AddComponent<Ui::Image>();
    }
    CountFrames(state, app);
}
BENCHMARK(BM_UiIdleCanvasFrame)->Unit(benchmark::kMicrosecond);

// The same kind of canvas with every image fading back and forth: the tween step on top of the idle frame.
void BM_UiCanvasWith200TweensFrame(benchmark::State& state) {
    Test::TestApp app;
    SceneNode& canvas = Test::MakeCanvas("Canvas", 0);
    canvas.AddComponent<Ui::VerticalLayoutGroup>();
    for (int i = 0; i < 200; ++i) {
        SceneNode& node = SceneNode::CreateUi("Image", &canvas);
        Tween::Fade(node.AddComponent<Ui::Image>(), 0.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    CountFrames(state, app);
}
BENCHMARK(BM_UiCanvasWith200TweensFrame)->Unit(benchmark::kMicrosecond);

// Ten thousand nodes with no components of their own: the UI steps must not walk them.
void BM_UiFrameWith10kPlainNodes(benchmark::State& state) {
    Test::TestApp app;
    SceneNode& root = SceneNode::Create("Root");
    for (int i = 0; i < 10000; ++i) SceneNode::Create("Plain", &root);
    CountFrames(state, app);
}
BENCHMARK(BM_UiFrameWith10kPlainNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
