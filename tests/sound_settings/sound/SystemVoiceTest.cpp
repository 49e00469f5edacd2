/*
 * Tests voice packs that are loaded while the app runs and the playing of voices from them. A pack
 * is fetched by ID as JSON text, turned into sound groups, and tied to the scene node that first
 * asked for it; when that node is destroyed, the groups and the cached ID go too. Playing looks a
 * voice up among the loaded packs and reports failure by its return value, while its callback runs
 * either way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "sound_settings/sound/SystemVoice.h"

namespace Zelt::App::Sound::Testing {
namespace {

// Packs in the catalogue: "p1" holds "v_one" and "v_one_long", "p2" holds "v_two"; "empty" is broken.
class VoicePackTest : public SoundFixture {
protected:
    // v_one_long comes before v_one on purpose, as the lookup test depends on that order. The
    // "broken" pack is found but holds cut-off JSON, unlike an ID that was never registered.
    VoicePackTest() {
        AddPack("p1", R"({"groups":[{"name":"v_one_long","bus":"VOICE","variations":[{"length":1}]},
                                    {"name":"v_one","bus":"VOICE","variations":[{"length":1}]}]})");
        AddPack("p2", R"({"groups":[{"name":"v_two","bus":"VOICE","variations":[{"length":1}]}]})");
        AddPack("broken", "{");
        manager = &SceneNode::Create("VoiceManager").AddComponent<VoiceManager>();
    }

    // Registers the pack under the address the manager will ask for. The builder copies the text
    // because it runs later, when the pack is loaded.
    static void AddPack(const std::string& id, std::string json) {
        Stowage::RegisterBuilder<TextAsset>(VoiceManager::AddressOf(id), [json] {
            return std::make_shared<TextAsset>(std::vector<std::uint8_t>(json.begin(), json.end()));
        });
    }

    // Steps frames until the load is done, at most 20. A failed ASSERT_TRUE leaves only this
    // helper, so the calling test would still run on.
    void Load(SceneNode& node, std::vector<std::string> ids) {
        auto load = manager->AddDynamicSoundGroupCreatorsTask(node, std::move(ids));
        ASSERT_TRUE(app.StepUntil([&] { return load.IsDone(); }, 20));
        load.Result();
    }

    VoiceManager* manager = nullptr;
};

TEST_F(VoicePackTest, OnePackPerIDStaysWithTheObjectThatFirstLoadedIt) {
    auto& a = SceneNode::Create("HostA");
    auto& b = SceneNode::Create("HostB");
    // The repeated ID and the empty one are dropped, leaving a single p1.
    Load(a, {"p1", "p1", ""});
    EXPECT_EQ(manager->CachedIDs(), std::vector<std::string>{"p1"});
    // p1 is already cached and keeps its first owner, so HostB comes to own only p2. That is why
    // destroying HostB removes v_two but not v_one.
    Load(b, {"p1", "p2"});
    EXPECT_EQ(manager->CachedIDs(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_TRUE(SoundSystem::HasGroup("v_one"));
    EXPECT_TRUE(SoundSystem::HasGroup("v_two"));

    Destroy(b);
    app.StepFrames(1);
    EXPECT_EQ(manager->CachedIDs(), std::vector<std::string>{"p1"}) << "p1 stays with the host that loaded it";
    EXPECT_FALSE(SoundSystem::HasGroup("v_two"));
    EXPECT_TRUE(SoundSystem::HasGroup("v_one"));
    Destroy(a);
    app.StepFrames(1);
    EXPECT_TRUE(manager->CachedIDs().empty());
    EXPECT_FALSE(SoundSystem::HasGroup("v_one"));
}

TEST_F(VoicePackTest, APackThatCannotBeMadeWarnsAndTheOthersStillLoad) {
    auto& host = SceneNode::Create("Host");
    // The warnings come in the order of the IDs, and a failure does not stop the packs after it.
    Load(host, {"missing", "broken", "p2"});
    EXPECT_EQ(manager->CachedIDs(), std::vector<std::string>{"p2"});
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning), (std::vector<std::string>{"生成失敗 missing", "生成失敗 broken"}));
    // An empty list still completes, and asking again for a loaded pack adds no second entry.
    Load(host, {});
    Load(host, {"p2", ""});
    EXPECT_EQ(manager->CachedIDs(), std::vector<std::string>{"p2"});
}

TEST_F(VoicePackTest, PlayFindsTheFirstDefinitionContainingTheIDAndWaitsStopIt) {
    auto& host = SceneNode::Create("Host");
    Load(host, {"p1", "p2"});
    const Engine::SoundGroupDefinition* found = nullptr;
    ASSERT_TRUE(manager->TryGetDynamicSoundGroup("v_one", found));
    EXPECT_EQ(found->name, "v_one_long") << "a substring match, in the pack's order";

    int completed = 0;
    EXPECT_FALSE(SystemVoice::Play("", [&] { ++completed; }));
    EXPECT_FALSE(SystemVoice::Play("v_none", [&] { ++completed; }));
    // Both failed plays ran the callback, so code waiting for a voice goes on even when there is
    // none.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(app.Log().Lines(LogLevel::Info).back(), "<color=red>存在しないか読み込めていないボイスID [v_none]</color>");

    EXPECT_TRUE(SystemVoice::Play("v_two", [&] { ++completed; }));
    EXPECT_EQ(SystemVoice::LastPlayVoiceID(), "v_two");
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::Voice), std::vector<std::string>{"v_two"});
    // The voice lasts 1 s, or 60 frames; one more takes it past its end, and the third callback
    // run follows.
    app.StepFrames(61);
    EXPECT_EQ(completed, 3);

    CancellationTokenSource cts;
    // Cancelling a voice task stops its sound, whereas a cancelled SystemSE::PlayTask lets the
    // effect play on.
    auto wait = SystemVoice::PlayTask("v_two", cts.Token());
    app.StepFrames(10);
    ASSERT_EQ(SoundSystem::PlayingVoices().size(), 1u);
    cts.Cancel();
    app.StepFrames(1);
    EXPECT_EQ(wait.Status(), TaskStatus::Canceled);
    EXPECT_TRUE(SoundSystem::PlayingVoices().empty()) << "cancelling the wait silences the voice";
}

}  // namespace
}  // namespace Zelt::App::Sound::Testing
