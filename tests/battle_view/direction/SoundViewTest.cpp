/*
 * Checks what the battle's SoundView plays and when it lets the battle's result go on. The fixture
 * sets up a sound player whose clips all resolve to null and starts SoundRecorder, so the tests
 * compare recorded cue and song names instead of listening to audio. Requests reach the view as
 * messages on the default broker, as hits on a token or as direct calls. Broker, player and
 * recorder are reached statically and outlive a single view, so tests clear the record between
 * steps and destroy a view before making the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../battle/BattleTestSupport.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle_view/direction/SoundView.h"
#include "engine/audio/SoundSetup.h"
#include "engine/audio/SoundSystem.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "master/records/Battle.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "sound_settings/sound/SystemBGM.h"

namespace Zelt::App::Battle::Direction {
namespace {

using Sound::SoundRecorder;
using Type = TokenVoiceMarker::InputType;

class BattleSoundViewTest : public Battle::Testing::BattleTest {
protected:
    BattleSoundViewTest() {
        Engine::SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
        Engine::SoundSetup setup;
        setup.buses = {{"SE", "SE", 1.0f, {}}};
        // Two songs, so that the music test can tell the normal battle's choice from the boss's.
        setup.playlists = {{"BGM", true, {{"BGM_Battle01", "", 1.0f, 2.0f}, {"BGM_Boss01", "", 1.0f, 2.0f}}}};
        setup.controllers = {{"Playlist_BGM", 1.0f}};
        for (const char* cue : {"se_sys_Select", "se_btl_CardMove", "se_btl_Missed"})
            setup.groups.push_back({cue, "SE", 1.0f, 0, {{"", "", 1.0f, 0.1f}}});
        Sound::SoundPlayer::InitializeWith(Engine::SceneNode::Create("Sound"), std::move(setup));
        SoundRecorder::Start();
    }
    // Recording is switched on and off through static calls, so it is stopped here rather than
    // left running into the next test.
    ~BattleSoundViewTest() override {
        SoundRecorder::Stop();
        Sound::SoundPlayer::OnDidReloads();
    }

    static std::shared_ptr<const Mst::Class::Battle> Record(int rank, std::string bgm) {
        Mst::Class::Battle::Fields f{};
        f.ID = "b1";
        f.Rank = rank;
        f.BgmID = bgm;
        return std::make_shared<const Mst::Class::Battle>(f);
    }

    // Needs MakeContext first, as the context is dereferenced for Setup. The returned reference is
    // good only until the node is destroyed.
    SoundView& MakeView() {
        auto& view = Engine::SceneNode::Create("BattleViews").AddComponent<SoundView>();
        view.Setup(*context);
        return view;
    }
    // Steps at most 120 frames until the hit's task is done, so that its cues are in the record
    // when the caller reads it.
    void Hit(TokenOperator::Token& token, std::shared_ptr<DamageResult> result) {
        auto hit = token.TakeDamageTask(std::move(result), scene.Token());
        app.StepUntil([&] { return hit.IsDone(); }, 120);
    }
};

TEST_F(BattleSoundViewTest, PlaysTheCuesOfTheBattlesRequestsAndHitsWhileItLives) {
    MakeContext(Record(1, "BGM_Battle01"));
    auto& view = MakeView();
    auto& broker = Engine::MessageBroker::Default();
    broker.Publish(SendSEData{"se_sys_Select"});
    // An empty name adds nothing to the record: three requests, two names below.
    broker.Publish(SendSEData{""});
    broker.Publish(SendSEData{"se_btl_CardMove"});
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE), (std::vector<std::string>{"se_sys_Select", "se_btl_CardMove"}));

    struct Case {
        const char* name;
        int value, removed;
        bool missed;
    };
    // Only a hit with neither damage nor removed damage counts as missed: 0 and 0 is a miss, while
    // 0 with 4 removed isn't, although the damage value is 0 in both.
    const std::vector<Case> cases = {
        {"a hit of nothing", 0, 0, true},
        {"a hit that protection took whole", 0, 4, false},
        {"a hit that lands", 3, 0, false},
    };
    auto& partner = *context->Partner();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the first case's miss would be counted again in the later ones.
        SoundRecorder::Clear();
        auto result = std::make_shared<DamageResult>(c.value, nullptr);
        result->AddDamageRemovedValue(c.removed);
        Hit(partner, result);
        const auto se = SoundRecorder::Names(SoundRecorder::Kind::SE);
        EXPECT_EQ(std::count(se.begin(), se.end(), "se_btl_Missed"), c.missed ? 1 : 0);
    }

    Engine::Destroy(view.GetNode());
    // The stepped frame lets the destruction finish before the next request is published.
    app.StepFrames(1);
    SoundRecorder::Clear();
    broker.Publish(SendSEData{"se_sys_Select"});
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::SE).empty());
}

TEST_F(BattleSoundViewTest, PlaysTheBattleRecordsMusicAndChoosesItAgainWhenTheSettingsChange) {
    struct Case {
        const char* name;
        int rank;
        const char* bgm;
    };
    for (const Case& c : {Case{"a normal battle", 1, "BGM_Battle01"}, Case{"the boss", 3, "BGM_Boss01"}}) {
        SCOPED_TRACE(c.name);
        MakeContext(Record(c.rank, c.bgm));
        auto& view = MakeView();
        // Cleared after the view is made, so that the list holds only what the entry plays.
        SoundRecorder::Clear();
        view.OnBattleEntry(*context, false);
        EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::Bgm), (std::vector<std::string>{c.bgm}));
        ASSERT_TRUE(view.CurrentBgmID());
        EXPECT_EQ(*view.CurrentBgmID(), c.bgm);
        // A change of the music settings plays at once, without the fade.
        SoundRecorder::Clear();
        // With the record empty and the music stopped, the name found below can only come from the
        // view's answer to the message.
        Sound::SystemBGM::Stop();
        Engine::MessageBroker::Default().Publish(Sound::BgmSettingChangeData{});
        EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::Bgm), (std::vector<std::string>{c.bgm}));
        // A view left alive would also hear the next case's messages on the shared broker.
        Engine::Destroy(view.GetNode());
        app.StepFrames(1);
    }
}

TEST_F(BattleSoundViewTest, TimelineVoiceMarkersAskForTheGroupOfTheirKind) {
    struct Case {
        const char* name;
        Type type;
        bool normal;
        const char* group;
        bool bossTag;
    };
    const std::vector<Case> cases = {
        {"entry in a normal battle", Type::Entry, true, "btl_voice_entry_normal", false},
        {"entry in an elite or boss battle", Type::Entry, false, "btl_voice_entry_boss", false},
        {"win", Type::Win, true, "btl_voice_win", false},
        {"lose", Type::Lose, false, "btl_voice_lose", false},
        {"the boss's entry speaks with the boss's tag", Type::BossEntry, false, "btl_voice_bossEntry", true},
        {"a custom line names its group", Type::Custom, true, "my_group", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case carries "my_group", which shows that kinds other than Custom ignore it. The
        // flag c.normal picks between the two entry groups.
        const auto cue = SoundView::PlayableCharacterVoiceCue(SendVoiceData{c.type, "my_group"}, c.normal);
        EXPECT_EQ(cue.group, c.group);
        EXPECT_EQ(cue.bossTag, c.bossTag);
    }
    // An elite battle (rank 2) is no normal battle for the entry voice.
    MakeContext(Record(2, "BGM_Battle01"));
    EXPECT_FALSE(MakeView().IsNormalBattle());
}

TEST_F(BattleSoundViewTest, HoldsTheResultHandlerUntilTheResultVoiceHasEnded) {
    MakeContext(Record(1, "BGM_Battle01"));
    auto& view = MakeView();
    auto* handler = &Battle::Helper::TaskHandlerPool::Rent();
    view.HoldResultHandler(handler);
    EXPECT_EQ(view.BattleEndVoiceTaskHandler(), handler);
    EXPECT_FALSE(handler->IsCompleted());
    // No voice bank speaks here: the line ends at once, and with it the hold.
    Engine::MessageBroker::Default().Publish(SendVoiceData{Type::Win, ""});
    EXPECT_TRUE(handler->IsCompleted());
    EXPECT_EQ(view.BattleEndVoiceTaskHandler(), nullptr);

    // While the result banner still plays, the voice's end leaves the handler to the banner, which
    // then no longer sees a voice to wait for; the view's end completes it whatever holds it.
    bool bannerPlaying = true;
    // The lambda reads the flag by reference: changing bannerPlaying later alters its answer
    // without a second SetResultHold.
    view.SetResultHold([&] { return bannerPlaying; });
    auto* held = &Battle::Helper::TaskHandlerPool::Rent();
    view.HoldResultHandler(held);
    EXPECT_TRUE(view.WaitsForResultVoice());
    Engine::MessageBroker::Default().Publish(SendVoiceData{Type::Lose, ""});
    EXPECT_FALSE(held->IsCompleted()) << "the voice's end cut the banner short";
    EXPECT_FALSE(view.WaitsForResultVoice());
    // The test plays the banner's part here and completes the handler that the view left to it.
    held->DoComplete();
    bannerPlaying = false;
    auto* afterBanner = &Battle::Helper::TaskHandlerPool::Rent();
    view.HoldResultHandler(afterBanner);
    Engine::MessageBroker::Default().Publish(SendVoiceData{Type::Win, ""});
    EXPECT_TRUE(afterBanner->IsCompleted()) << "a voice ending after the banner lets the result go on";

    // With the banner playing again and no voice line sent, only the view's destruction is left to
    // complete this handler.
    bannerPlaying = true;
    auto* second = &Battle::Helper::TaskHandlerPool::Rent();
    view.HoldResultHandler(second);
    Engine::Destroy(view.GetNode());
    app.StepFrames(1);
    EXPECT_TRUE(second->IsCompleted()) << "the view's end lets the result sequence go on";
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
