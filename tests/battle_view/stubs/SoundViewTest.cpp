/*
 * Publishes sound requests on the default message broker and checks which cue names the battle's
 * sound view plays. The recorder and the player are static, so the fixture starts them for each
 * test and ends with them again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/ReceiveEventMessages.h"
#include "battle_view/stubs/SoundView.h"
#include "engine/audio/SoundSetup.h"
#include "engine/audio/SoundSystem.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"

namespace Zelt::App::Battle::View {
namespace {

using Sound::SoundRecorder;

class BattleSoundViewTest : public ::testing::Test {
protected:
    BattleSoundViewTest() {
        // No clip is ever found, so the test needs no audio files; the recorder notes cue names.
        Engine::SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
        Engine::SoundSetup setup;
        setup.buses = {{"SE", "SE", 1.0f, {}}};
        for (const char* cue : {"se_sys_Select", "se_btl_CardMove"}) setup.groups.push_back({cue, "SE", 1.0f, 0, {{"", "", 1.0f, 0.1f}}});
        Sound::SoundPlayer::InitializeWith(Engine::SceneNode::Create("Sound"), std::move(setup));
        SoundRecorder::Start();
    }
    ~BattleSoundViewTest() override {
        SoundRecorder::Stop();
        Sound::SoundPlayer::OnDidReloads();
    }

    Engine::Test::TestApp app;
};

TEST_F(BattleSoundViewTest, PlaysTheBattlesSoundRequestsWhileItLives) {
    auto& node = Engine::SceneNode::Create("BattleViews");
    node.AddComponent<SoundView>();
    auto& broker = Engine::MessageBroker::Default();
    broker.Publish(SendSEData{"se_sys_Select"});
    // A request without a name is dropped: three are published here, two are recorded.
    broker.Publish(SendSEData{""});
    broker.Publish(SendSEData{"se_btl_CardMove"});
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE), (std::vector<std::string>{"se_sys_Select", "se_btl_CardMove"}));
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::Bgm).empty()) << "no battle arguments, no music";
    // The frame after Destroy lets the removal finish before the next request. The count staying
    // at 2 shows that the view no longer listens.
    Engine::Destroy(node);
    app.StepFrames(1);
    broker.Publish(SendSEData{"se_sys_Select"});
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE).size(), 2u);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
