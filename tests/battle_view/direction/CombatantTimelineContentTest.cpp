/*
 * Two tests hold the sample content's combatant timelines to what the battle needs of them. The
 * first works on data alone: it gathers timeline names from the master's reactions, looks each up
 * in the catalogue and parses the JSON file found there. The second takes one of those files,
 * registers it with Stowage under its catalogue key and steps a spawned partner through its hit
 * reaction, sampling the model frame by frame. Registration comes before the reaction is played,
 * since the view loads the timeline by that key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../battle/BattleTestSupport.h"
#include "../FieldTestSupport.h"
#include "app/scenes/StagePoseTrack.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/tokens/Token.h"
#include "battle_view/FieldView.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "battle_view/direction/TokenTimelines.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Reaction.h"

namespace Zelt::App::Battle::View {
namespace {

using TokenOperator::TokenReaction;

const std::filesystem::path& Assets() {
    static const std::filesystem::path root(ZELT_TEST_ASSETS_DIR);
    return root;
}

// The catalogue's key → file path of the sample content.
std::map<std::string, std::string> CataloguePaths() {
    std::ifstream in(Assets() / "catalogue.json");
    std::map<std::string, std::string> paths;
    // A catalogue that can't be opened gives an empty map, so the callers' lookups fail with a
    // test message instead of the parser throwing on empty input. If a key occurs twice, the later
    // entry's path wins.
    if (!in) return paths;
    const auto catalogue = nlohmann::json::parse(in);
    for (const auto& entry : catalogue["entries"])
        if (entry.contains("path")) paths[entry["key"].get<std::string>()] = entry["path"].get<std::string>();
    return paths;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CommonKey(const std::string& name) {
    return std::string(Direction::TimelineDirectorCache::k_commonTimelinePrefix) + "/" + name + ".playable";
}

class CombatantTimelineContentTest : public Battle::Testing::BattleTest {
protected:
    CombatantTimelineContentTest() {
        SceneManagement::RegisterStagePoseTrack();
        Direction::RegisterDirectionMarkers();
    }
};

// Every combatant timeline the battle asks for (the reactions' own and the partner's entry and win)
// has its common asset, and that asset moves the model it is bound to.
TEST_F(CombatantTimelineContentTest, EveryCombatantTimelineTheBattleNamesHasAPoseForTheModel) {
    ASSERT_TRUE(LoadSampleMaster());
    // A set, because several rows may name the same timeline: each is parsed and judged once.
    std::set<std::string> names = {"entry", BattleParameter::k_tokenReactionWin, BattleParameter::k_timelineReturn};
    for (const auto& row : Mst::MstMemoryManager::Reaction()->All())
        for (auto name : {row->PlayerTimeline().View(), row->EnemyTimeline().View()})
            if (!name.empty()) names.insert(std::string(name));
    // At most three names come from the list above, so at least eight must come from the rows; a
    // nearly empty master can't make the loop below pass by giving it little to check.
    ASSERT_GT(names.size(), 10u);
    const auto paths = CataloguePaths();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto it = paths.find(CommonKey(name));
        ASSERT_NE(it, paths.end()) << "no common timeline: the model would hop";
        // The text is a temporary that lives to the end of this statement, long enough for the
        // parse; a string_view to it kept in a variable of its own would dangle.
        auto timeline = Engine::Timeline::FromJson(std::string_view(ReadText(Assets() / it->second)));
        ASSERT_TRUE(timeline);
        EXPECT_GT(timeline->Duration(), 0.0);
        // The hop lasted half a second; a reaction that plays longer holds the battle up.
        EXPECT_LE(timeline->Duration(), 0.6);
        bool bindsTheModel = false;
        for (const auto& output : timeline->Outputs())
            bindsTheModel = bindsTheModel || (output.track->KindName() == "pose" && output.targetType == "SceneNode");
        EXPECT_TRUE(bindsTheModel) << "no pose track that the director cache binds to the model";
    }
}

// The partner's hit reaction plays the content's timeline on the model: knocked back and dimmed, no
// hop, and back at rest when it ends.
TEST_F(CombatantTimelineContentTest, APartnerHitPlaysTheContentTimelineOnItsModel) {
    const auto paths = CataloguePaths();
    const std::string name = "Timeline_bt_standarddamage_pl";
    ASSERT_TRUE(paths.contains(CommonKey(name)));
    const std::string text = ReadText(Assets() / paths.at(CommonKey(name)));
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The lambda holds its own copy of the bytes, so the asset can be built at any later time, and
    // more than once.
    Engine::Stowage::RegisterBuilder<Engine::TextAsset>(CommonKey(name),
                                                         [bytes] { return std::make_shared<Engine::TextAsset>(bytes); });
    MakeContext();
    auto& field = Testing::PlaceField();
    field.Setup(*context);
    auto& partner = *context->Partner();
    Testing::SpawnAndRelease(app, [&](auto& handler) { field.OnSpawnPartner(&partner, &handler).Forget(); });
    TokenViewBase* view = nullptr;
    ASSERT_TRUE(field.TryGetView(partner.Guid(), view));
    auto* model = view->ModelObject();
    ASSERT_NE(model, nullptr);
    const Engine::Vector2 rest = model->GetRectTransform()->AnchoredPosition();

    auto play = partner.PlayReactionTask(TokenReaction(&partner, name, {}, nullptr), {});
    // Both start at the resting values and can only fall, so a model that never moves or fades
    // fails the checks after the loop.
    float leftmost = rest.x, dimmest = 1.0f;
    int frames = 0;
    bool awakeWhilePlaying = true;
    // The cap of 120 frames ends the loop even if the reaction hangs; the assertion after it then
    // reports the unfinished task.
    while (!play.IsDone() && frames < 120) {
        app.StepFrames(1);
        ++frames;
        // Looked up anew each frame, because the entry for this name may not be there until the
        // timeline has loaded.
        auto& cache = view->TimelineEventView()->DirectorCache().Cache();
        if (auto it = cache.find(name); it != cache.end() && it->second->Director()->IsPlaying())
            awakeWhilePlaying = awakeWhilePlaying && it->second->Director()->GetNode().ActiveInHierarchy();
        leftmost = std::min(leftmost, model->GetRectTransform()->AnchoredPosition().x);
        if (auto* fade = model->GetComponent<Engine::Ui::CanvasGroup>()) dimmest = std::min(dimmest, fade->Alpha());
    }
    ASSERT_TRUE(play.IsDone());
    EXPECT_LT(leftmost, rest.x - 20.0f) << "knocked back, away from the enemies";
    EXPECT_LT(dimmest, 0.6f);
    auto* player = view->TimelineEventView();
    // Together these tell the timeline from its fallback: one timeline played and no hop in its
    // place.
    EXPECT_EQ(player->HopCount(), 0);
    EXPECT_EQ(player->PlayedCount(), 1);
    ASSERT_TRUE(player->DirectorCache().Cache().contains(name));
    EXPECT_NE(player->DirectorCache().Cache().at(name)->Director()->GetTimeline(), nullptr);
    // Its object sleeps once it has stopped: idle directors are none of the frame's work.
    EXPECT_TRUE(awakeWhilePlaying);
    EXPECT_FALSE(player->DirectorCache().Cache().at(name)->Director()->GetNode().ActiveSelf());
    app.StepFrames(2);
    EXPECT_NEAR(model->GetRectTransform()->AnchoredPosition().x, rest.x, 1e-3);
    EXPECT_NEAR(model->GetComponent<Engine::Ui::CanvasGroup>()->Alpha(), 1.0f, 1e-4);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
