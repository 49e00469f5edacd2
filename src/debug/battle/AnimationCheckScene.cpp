#include "debug/battle/AnimationCheckScene.h"

#include <memory>

#include "battle/flow/CameraTimelineInfo.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "battle_view/direction/FlatCameraRig.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "debug/battle/AnimationCheck.h"
#include "debug/battle/AnimationCheckDirector.h"
#include "debug/battle/TimelineStrip.h"
#include "engine/render/TargetGroup.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/MathColor.h"
#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools::AnimationCheck {

namespace {

namespace Layout = UI::TemplateLayout;

// A model stand-in: a coloured block with its name, its camera target and the token timeline it plays.
class StandInModel final : public ITokenTimelinePlayer {
public:
    StandInModel(Engine::SceneNode& canvas, std::string name, Engine::Vector2 position, Engine::Color color) : m_name(std::move(name)) {
        auto& node = Layout::MakePanel(m_name, canvas, position, {180.0f, 240.0f}, color);
        m_node = Engine::Handle<Engine::SceneNode>(&node);
        node.AddComponent<Battle::Direction::TokenVircamTargetGroupView>().SetRadius(1.0f);
        Layout::MakeLabel("Name", node, m_name, {0.0f, 95.0f}, {170.0f, 40.0f}, 26.0f);
        m_state = &Layout::MakeLabel("Playing", node, "-", {0.0f, -40.0f}, {170.0f, 120.0f}, 22.0f);
    }
    Engine::Task<> LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin,
                                   std::shared_ptr<Battle::Direction::TokenReactionMarker> marker) override {
        const std::string how = marker ? "marker " + std::to_string(marker->Index()) : std::string("at once");
        ZELT_LOG_INFO("animcheck: " + m_name + " plays " + timelineName + " (" + how + ", camera at " +
                          std::to_string(origin.Time()).substr(0, 4) + " s)");
        if (auto* text = m_state.Get()) text->SetText(timelineName + "\n" + how);
        co_return;
    }
    Engine::SceneNode* Node() const { return m_node.Get(); }

private:
    std::string m_name;
    Engine::Handle<Engine::SceneNode> m_node;
    Engine::Handle<Engine::Ui::Text> m_state;
};

}  // namespace

Engine::Task<> PlayCheckerScene(Engine::SceneNode& canvas, std::vector<SceneRow> rows, int enemySlots, bool defeatOption) {
    Battle::Direction::RegisterDirectionMarkers();
    // The battle's field and its camera rig: the camera timelines drive the rig's virtual cameras by name,
    // and the rig pans and zooms the field to the shot.
    auto& field = Layout::MakePanel("Field", canvas, {0.0f, 140.0f}, {1920.0f, 800.0f}, Engine::Color(0.16f, 0.22f, 0.18f, 1.0f));
    auto& title = Layout::MakeLabel("Title", canvas, "Battle animation check", {0.0f, 500.0f}, {1800.0f, 60.0f}, 34.0f);
    auto& root = Engine::SceneNode::Create("AnimationCheck");
    auto& spawner = Engine::SceneNode::Create("CameraTimelineSpawner", &root).AddComponent<Battle::Direction::CameraTimelineSpawner>();
    auto& rig = Battle::Direction::FlatCameraRig::Build(root, field);
    auto& targets = *rig.GetParts().targets;
    auto& alive = Engine::SceneNode::Create("AliveTokens", &root).AddComponent<Engine::TargetGroup>();
    auto& enemies = Engine::SceneNode::Create("Enemies", &root).AddComponent<Engine::TargetGroup>();
    auto& view = Engine::SceneNode::Create("ClipDirectorView", &root).AddComponent<CheckDirectorView>();
    view.SetParts(&spawner, &targets, &alive, &enemies);
    view.Setup();
    StandInModel partner(field, "Partner", {-600.0f, -40.0f}, Engine::Color(0.25f, 0.45f, 0.75f, 1.0f));
    std::vector<std::unique_ptr<StandInModel>> foes;
    for (int i = 0; i < enemySlots; ++i)
        foes.push_back(std::make_unique<StandInModel>(field, "Enemy " + std::to_string(i + 1),
                                                      Engine::Vector2{100.0f + 230.0f * static_cast<float>(i), -40.0f},
                                                      Engine::Color(0.7f, 0.3f, 0.3f, 1.0f)));
    auto& strip = TimelineStripView::Build(canvas, {0.0f, -380.0f}, {220.0f, 1800.0f, 34.0f});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.cameraName.empty()) continue;
        title.SetText("Row " + std::to_string(r + 1) + ": " + row.cameraName);
        std::vector<RowModel> enemyModels;
        for (int i = 0; i < enemySlots; ++i)
            enemyModels.push_back({true, true, true, static_cast<std::size_t>(i) < row.enemyTimelineNames.size() ? row.enemyTimelineNames[i] : ""});
        const auto plan = BuildRowRequest(row.cameraName, {true, true, true, row.partnerTimelineName}, enemyModels, defeatOption);
        Battle::RentedCameraTimelineInfo request(Battle::CameraTimelineInfoPool::Rent(row.cameraName, 1.0f), true);
        const auto player = [&](int model) -> ITokenTimelinePlayer* {
            return model == 0 ? static_cast<ITokenTimelinePlayer*>(&partner) : foes[static_cast<std::size_t>(model - 1)].get();
        };
        for (const auto& entry : plan.events) {
            Battle::ReceiveEvent* event = entry.kind == EventKind::Check
                                              ? static_cast<Battle::ReceiveEvent*>(new CheckTimelineEvent(entry.timelineName, player(entry.model)))
                                              : new CheckDefeatTimelineEvent(player(entry.model));
            request->AddMarkerReceiveEvent(entry.markerIndex, event, entry.delay);
        }
        std::vector<CheckTarget> entries;
        for (const auto& target : plan.targets) {
            auto* model = target.model == 0 ? &partner : foes[static_cast<std::size_t>(target.model - 1)].get();
            entries.push_back({Engine::Handle<Engine::SceneNode>(model->Node()), target.hasTimeline, target.isEnemy});
        }
        auto play = view.OnTimelinePlay(&*request, std::move(entries));
        while (!play.IsDone()) {
            if (auto* director = view.LastDirector(); director && director->IsPlaying()) strip.Show(director);
            co_await Engine::NextFrame();
        }
        play.Result();
    }
    title.SetText("Battle animation check: done");
}

}  // namespace Zelt::App::DebugTools::AnimationCheck
