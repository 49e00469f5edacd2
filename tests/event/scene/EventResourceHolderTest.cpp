// The event stage's holder over small settings: repeated and unknown names, hidden backgrounds and
// icons, the costume a stage character wears, transitions over telops, the voice groups, release at
// the next preload, and a load that fails.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/scenes/SceneName.h"
#include "battle_view/effects/StageEffects.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/EventTestSupport.h"
#include "engine/render/SpriteView.h"
#include "event/scene/EventResourceHolder.h"
#include "event/scene/StageArt.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::SceneNode;
using Engine::Stowage;
using SceneManagement::EventArgs;
using SceneManagement::SceneName;

// Preloads small scenarios into an EventResourceHolder and checks which nodes it built, where they
// hang and what it answers about them. The settings text maps names to prefab keys, and the
// fixture registers templates for those keys that count their builds. Preload turns JSON into a
// scenario and a context, then steps the app until the holder's task ends. Tests compare the
// holder's names with the build counts, since a node can be built and dropped again. The costume
// tests also write the run's and the player's records before preloading, as the holder's choice of
// prefab depends on them.
constexpr const char* k_settings = R"({
  "m_characterData": [
    {"m_name": "tirwen", "m_prefab": "Stage/tirwen", "m_playableCharacterID": "tirwen", "m_voicePrefix": "c/tirwen",
     "m_offsetPosition": [1, 2, 3], "m_offsetRotation": [0, 90, 0], "m_auraEffectAttach": true},
    {"m_name": "tirwen_twin", "m_prefab": "Stage/twin", "m_voicePrefix": "c/tirwen"},
    {"m_name": "ghost", "m_prefab": "Stage/ghost", "m_disintegrateEffectAttach": true},
    {"m_name": "broken", "m_prefab": "Stage/none"}
  ],
  "m_backgroundData": [{"m_name": "hall", "m_prefab": "Stage/hall"}, {"m_name": "tirwen", "m_prefab": "Stage/hall"}],
  "m_iconData": [{"m_name": "mark", "m_prefab": "Stage/mark"}],
  "m_eventBackground2dData": [{"m_name": "forest", "m_prefab": "Stage/forest"}],
  "m_transitionData": [{"m_name": "fade", "m_prefab": "Wipe/fade"}],
  "m_telopData": [{"m_name": "fade", "m_prefab": "Telop/fade"}, {"m_name": "title", "m_prefab": "Telop/title"}]
})";

class EventResourceHolderTest : public ::testing::Test {
protected:
    // The settings key, the three spawn points and the records have to be in place before a test
    // calls Preload. The empty costume makes the character's own stage prefab the default.
    void SetUp() override {
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        RegisterTextAsset("Test/StageSettings", k_settings);
        // "Stage/none" is left out on purpose: it is the prefab of "broken", whose load has to
        // fail. The wipe and telop keys are left out too, as the tests only look up their
        // references.
        for (const char* key : {"Stage/tirwen", "Stage/twin", "Stage/ghost", "Stage/hall", "Stage/mark", "Stage/forest",
                                "Costume/CH_tirwen_star01"})
            Stowage::RegisterTemplate(key, [this, k = std::string(key)](SceneNode&) { ++built[k]; });
        // The lambda above holds its own copy of the key, so each template counts under its own
        // name.
        holder.resourceSettingsKey = "Test/StageSettings";
        holder.baseSpawnPoint = &SceneNode::Create("Characters");
        holder.backgroundSpawnPoint = &SceneNode::Create("Backgrounds");
        holder.iconSpawnPoint = &SceneNode::Create("Icons");
        auto& map = *Save::UserData::Instance().Map().Data();
        map.SetPlayableCharacterID("tirwen");
        map.SetCostumeID("");
    }
    // The holder lets go of its nodes while the sample world and the app still exist.
    void TearDown() override {
        holder.Release();
        SampleWorld::Leave();
    }
    // Preloads `json` as the scenario of `args`; rethrows the preload's failure.
    void Preload(const std::string& json, std::shared_ptr<EventArgs> args = nullptr) {
        // Without arguments the scenario plays as an ordinary map event with no backdrop of its
        // own.
        if (!args) args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
        scenario = Scenario(json);
        // The context gets a bare pointer to the scenario, so the scenario is kept in a member
        // that outlives this call.
        context = std::make_unique<EventContext>(scenario.get(), args, EventContext::EventType::Event, stage, nullptr,
                                                 EventGlobalSettings{});
        auto task = holder.PreloadAssetTask(scenario, *context);
        // A failed load also counts as done; its exception comes out of Result() below.
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 30));
        task.Result();
    }
    // `names` is JSON array text, brackets included, and is inserted without quotes.
    static std::string Spawn(const std::string& type, const std::string& names) {
        return R"({"type": ")" + type + R"(", "m_names": )" + names + "}";
    }

    // Declared first and so destroyed last, after the holder and the nodes' other users below.
    Engine::Test::TestApp app{{.seed = 3}};
    // Builds per prefab key, including instances the holder dropped again and InstanceNames() no
    // longer lists.
    std::map<std::string, int> built;
    HeadlessStage stage;
    std::shared_ptr<const ScenarioData> scenario;
    std::unique_ptr<EventContext> context;
    EventResourceHolder holder;
};

TEST_F(EventResourceHolderTest, RepeatedNamesSpawnOnceUnknownOnesNotAndBackgroundsAndIconsWaitHidden) {
    // Names repeat both within one command and across commands, and "tirwen" is asked for as a
    // character and as a background.
    Preload(R"({"name": "Event_Test", "commands": [)" + Spawn("SpawnCharacterCommand", R"(["tirwen", "nobody"])") + "," +
            Spawn("SpawnCharacterCommand", R"(["ghost", "tirwen"])") + "," + Spawn("SpawnBackgroundCommand", R"(["hall", "tirwen", "hall"])") +
            "," + Spawn("SpawnIconCommand", R"(["mark", "mark"])") + "," + Spawn("SpawnCharacterCommand", R"(["tirwen"])") + "]}");
    // "tirwen" is a character first: the background of that name stays out (its instance went again).
    EXPECT_EQ(holder.InstanceNames(), (std::vector<std::string>{"tirwen", "ghost", "hall", "mark"}));
    // The hall prefab is built twice: once for "hall" and once for the background "tirwen", which
    // then loses to the character. The second "hall" in the list builds nothing.
    EXPECT_EQ(built, (std::map<std::string, int>{{"Stage/tirwen", 1}, {"Stage/ghost", 1}, {"Stage/hall", 2}, {"Stage/mark", 1}}));
    // A name without a settings entry is skipped and the preload still succeeds, unlike a name
    // whose prefab cannot be loaded.
    EXPECT_FALSE(holder.Contains("nobody"));
    EXPECT_TRUE(holder.GetInstance("tirwen")->ActiveSelf());
    EXPECT_FALSE(holder.GetInstance("hall")->ActiveSelf());
    EXPECT_FALSE(holder.GetInstance("mark")->ActiveSelf());
    EXPECT_EQ(holder.GetInstance("hall")->GetTransform().Parent(), &holder.backgroundSpawnPoint->GetTransform());

    auto* tirwen = holder.GetInstance("tirwen");
    // The offsets from the settings are local, relative to the spawn point.
    EXPECT_EQ(tirwen->GetTransform().LocalPosition(), Engine::Vector3(1, 2, 3));
    EXPECT_NEAR(tirwen->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NE(tirwen->GetComponent<Battle::Effects::AuraEffectController>(), nullptr);
    // "ghost" and "tirwen" each set one of the two effect flags, so the check after this one shows
    // that a flag does not reach the other character.
    EXPECT_NE(holder.GetInstance("ghost")->GetComponentInChildren<Battle::Effects::DisintegrateEffectForProgressControl>(), nullptr);
    EXPECT_EQ(tirwen->GetComponentInChildren<Battle::Effects::DisintegrateEffectForProgressControl>(), nullptr);
    ASSERT_NE(holder.GetCharacterData("ghost"), nullptr);
    // Character data answers for characters only; "hall" is on the stage but is a background.
    EXPECT_EQ(holder.GetCharacterData("hall"), nullptr);

    // A transition and a telop of one name: the transition's.
    std::string reference;
    EXPECT_TRUE(holder.TryGetTransitionReference("fade", reference));
    EXPECT_EQ(reference, "Wipe/fade");
    EXPECT_TRUE(holder.TryGetTransitionReference("title", reference));
    EXPECT_EQ(reference, "Telop/title");
    EXPECT_FALSE(holder.TryGetTransitionReference("", reference));
    // The character's voice prefix, once.
    EXPECT_EQ(holder.VoiceGroups(), (std::set<std::string>{"c/tirwen"}));
}

TEST_F(EventResourceHolderTest, AStageCharacterWearsTheRunsCostumeOnlyWhenItIsThatCharactersOwn) {
    struct Case {
        std::string character, costume, prefab;
    } cases[] = {
        {"tirwen", "costume_tirwen_2", "Costume/CH_tirwen_star01"},
        {"tirwen", "costume_unknown", "Stage/tirwen"},
        {"broch", "costume_tirwen_2", "Stage/tirwen"},  // the costume dresses another character
        {"tirwen", "", "Stage/tirwen"},
    };
    // "tirwen_twin" shares the voice prefix but has no m_playableCharacterID, so it keeps its own
    // prefab in every case. An unknown costume falls back to the stage prefab instead of failing.
    for (const auto& c : cases) {
        auto& map = *Save::UserData::Instance().Map().Data();
        map.SetPlayableCharacterID(c.character);
        map.SetCostumeID(c.costume);
        // Counts start over per case; the nodes of the case before are released by the next
        // preload itself.
        built.clear();
        Preload(R"({"commands": [)" + Spawn("SpawnCharacterCommand", R"(["tirwen", "tirwen_twin"])") + "]}");
        EXPECT_EQ(built, (std::map<std::string, int>{{c.prefab, 1}, {"Stage/twin", 1}})) << c.character << " " << c.costume;
    }
    // In the story gallery the player's own choice decides, not the run's.
    auto& player = *Save::UserData::Instance().Player().Data();
    // The last case left the run's record without a costume, so the costume prefab can only come
    // from the player's record.
    player.SetPlayableCharacterID("tirwen");
    player.SetCostumeID("costume_tirwen_2");
    built.clear();
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_opening"));
    ASSERT_TRUE(story);
    Preload(R"({"commands": [)" + Spawn("SpawnCharacterCommand", R"(["tirwen"])") + "]}",
            std::make_shared<EventArgs>(*story, SceneName::k_StoryGallery, nullptr, false));
    EXPECT_EQ(built, (std::map<std::string, int>{{"Costume/CH_tirwen_star01", 1}}));
}

TEST_F(EventResourceHolderTest, ASecondPreloadReleasesTheFirstStageAndANodesBackgroundIsShown) {
    Preload(R"({"commands": [)" + Spawn("SpawnIconCommand", R"(["mark"])") + "]}");
    // A handle, not a plain pointer, because it can still be tested after its node is destroyed.
    Engine::Handle<SceneNode> mark = holder.GetInstance("mark");
    ASSERT_TRUE(mark);
    auto args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
    // The backdrop comes from the arguments and not from a command, so it appears even though the
    // scenario's command list is empty.
    args->SetBackground("forest");
    Preload(R"({"commands": []})", args);
    // Gives the destruction of the released nodes a frame to take effect before the handle is
    // tested.
    app.StepFrames(1);
    EXPECT_FALSE(mark) << "the first scenario's icon is released";
    EXPECT_EQ(holder.InstanceNames(), std::vector<std::string>{"forest"});
    // Shown at once, while a background spawned by a command waits hidden.
    EXPECT_TRUE(holder.GetInstance("forest")->ActiveSelf());
    EXPECT_TRUE(holder.VoiceGroups().empty()) << "no spawned character, no voice";
    // A scenario without commands at all leaves the stage as it was.
    auto task = holder.PreloadAssetTask(nullptr, *context);
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(holder.Contains("forest"));
}

// The event node's own backdrop (its area's stage, shown from the start) stands behind a backdrop the
// scenario shows: the well's dark wood is seen, not the sunny hills of the area it is met in.
TEST_F(EventResourceHolderTest, TheNodesBackdropStandsBehindTheScenariosOwn) {
    RegisterTextAsset("Test/StageSettingsArt", R"({"m_backgroundData": [{"m_name": "well", "m_prefab": "Art/well"}],
        "m_eventBackground2dData": [{"m_name": "hills", "m_prefab": "Art/hills"}]})");
    // Both pictures start with the same sorting order, so any difference found at the end was made
    // by the holder.
    for (const char* key : {"Art/well", "Art/hills"})
        Stowage::RegisterTemplate(key, [](SceneNode& root) {
            SceneNode::Create("Tile", &root).AddComponent<Engine::SpriteView>().SetSortingOrder(StageArt::k_backdropOrder);
        });
    // Replaces the key set by SetUp; it has to change before the preload reads the settings.
    holder.resourceSettingsKey = "Test/StageSettingsArt";
    auto args = std::make_shared<EventArgs>("event_wishing_well", SceneName::k_Map);
    args->SetBackground("hills");
    Preload(R"({"commands": [)" + Spawn("SpawnBackgroundCommand", R"(["well"])") + "]}", args);
    auto order = [&](const char* name) {
        // The well is still hidden after the preload, and a search of active nodes alone would
        // miss its view.
        auto* view = holder.GetInstance(name)->GetComponentInChildren<Engine::SpriteView>(Engine::IncludeInactive::Yes);
        return view ? view->SortingOrder() : 0;
    };
    // A lower sorting order is drawn first and so ends up behind.
    EXPECT_LT(order("hills"), order("well"));
}

TEST_F(EventResourceHolderTest, ANameWhoseAssetIsMissingFailsThePreloadAndKeepsWhatLoaded) {
    // "ghost" comes before "broken" in the list, so one character is already on the stage when the
    // load fails. Preload passes the exception on through Result().
    EXPECT_ANY_THROW(Preload(R"({"commands": [)" + Spawn("SpawnCharacterCommand", R"(["ghost", "broken"])") + "]}"));
    EXPECT_TRUE(holder.Contains("ghost")) << "what did load is the holder's to release";
    EXPECT_FALSE(holder.Contains("broken"));
    // TearDown releases once more, so Release() also has to cope with an empty holder.
    holder.Release();
    EXPECT_TRUE(holder.InstanceNames().empty());
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
