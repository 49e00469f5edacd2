/*
 * Runs the effect factory on a small scene with its own table rows and registered templates, then
 * checks effect lifetimes, flat layouts and effect sounds by themselves. A group and index lead
 * through a row to an address and a link node, while a bare address hangs the effect directly on
 * the given target. Tags shows what hangs where, and the asset's use count shows whether an effect
 * has really been released. Creation and destruction take effect over frames, so most checks
 * follow a StepFrames call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_view/effects/EffectAssets.h"
#include "battle_view/effects/EffectData.h"
#include "battle_view/effects/EffectFactory.h"
#include "engine/assets/Stowage.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"
#include "master/records/BattleTables.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "engine/audio/SoundSetup.h"
#include "engine/audio/SoundSystem.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"

namespace Zelt::App::Battle::Effects {
namespace {

using Mst::Class::Effect;

Effect::Fields Row(const char* id, const char* group, int index, const char* address, const char* link) {
    Effect::Fields f{};
    f.ID = id;
    f.GroupID = group;
    f.Index = index;
    f.AssetAddress = address;
    f.LinkNodeName = link;
    return f;
}

// A scene with the factory, a target with a link node a level down, and effect templates of a set
// lifetime (looping ones live with their node).
class EffectFactoryTest : public ::testing::Test {
protected:
    // The app is a member, so it is already running when this body creates nodes. The table and
    // the templates are registered before any test asks for an effect.
    EffectFactoryTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        // The rows cover a timed effect, a lasting one in the same group, and one whose link node
        // is nowhere in the scene, which forces the fallback to the target.
        slots[*Mst::TableSlot("Effect")] = Mst::Testing::MakeTable<Mst::Tables::EffectTable>({
            Row("a0", "Heal", 0, "Fx/Timed", "ef_link_Center"),
            Row("a1", "Heal", 1, "Fx/Lasting", "ef_link_Center"),
            Row("b0", "Release", 0, "Fx/Timed", "ef_link_Missing"),
        });
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        Timed("Fx/Timed", 1.5f);
        Engine::Stowage::RegisterTemplate("Fx/Lasting", [](Engine::SceneNode& root) {
            auto& system = root.AddComponent<Engine::ParticleSystem>();
            root.AddComponent<EffectParticleData>().SetParticleSystem(&system);
        });
        // A template with no effect data, so the factory has nothing to tag or time.
        Engine::Stowage::RegisterTemplate("Fx/Bare", [](Engine::SceneNode&) {});
        factory = &Engine::SceneNode::Create("Factory").AddComponent<EffectFactory>();
        target = &Engine::SceneNode::Create("Target");
        auto& body = Engine::SceneNode::Create("Body", target);
        // The link sits below Body, not directly below the target, so finding it takes a search
        // deeper than the direct children, and Tags(*target) does not count what hangs on it.
        link = &Engine::SceneNode::Create("ef_link_Center", &body);
    }
    // Time scale and database are global and would carry over into later tests. This body runs
    // before the app member is destroyed.
    ~EffectFactoryTest() override {
        Engine::Time::SetTimeScale(1.0f);
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    static void Timed(const std::string& key, float seconds) {
        Engine::Stowage::RegisterTemplate(key, [seconds](Engine::SceneNode& root) {
            auto& system = root.AddComponent<Engine::ParticleSystem>();
            system.SetLoop(false);
            auto& data = root.AddComponent<EffectParticleData>();
            data.SetParticleSystem(&system);
            data.SetDurationValue(seconds);
        });
    }

    // The effects hanging directly on a node, by their tag.
    static std::vector<std::string> Tags(Engine::SceneNode& node) {
        std::vector<std::string> tags;
        auto& t = node.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            auto& child = t.GetChild(i).GetNode();
            // A destroyed node stays among the children until the frame ends. Skipping marked ones
            // lets a test see a removal at once, without stepping a frame.
            if (child.IsMarkedForDestroy()) continue;
            // Children without effect data, such as Body, are passed over.
            if (auto* data = child.GetComponent<EffectDataBase>()) tags.push_back(data->ID());
        }
        return tags;
    }

    Engine::Test::TestApp app;
    EffectFactory* factory = nullptr;
    Engine::SceneNode* target = nullptr;
    Engine::SceneNode* link = nullptr;
};

TEST_F(EffectFactoryTest, RowsAreFoundByGroupAndIndexAndAMissingRowIsLogged) {
    struct Case {
        const char* group;
        int index;
        const char* address;
    };
    // Heal 2 is a known group with an unknown index, Summon an unknown group. Both give an empty
    // address and one error line.
    for (const Case& c : {Case{"Heal", 0, "Fx/Timed"}, Case{"Heal", 1, "Fx/Lasting"}, Case{"Heal", 2, ""},
                          Case{"Summon", 1, ""}}) {
        // The log gathers lines across cases, so the error of one case would otherwise be counted
        // in the next.
        app.Log().Clear();
        EXPECT_EQ(EffectFactory::GetEffectAddress(c.group, c.index), c.address) << c.group << c.index;
        const auto errors = app.Log().Lines(Engine::LogLevel::Error);
        if (*c.address) {
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{"GetEffect:cannot find. type='" + std::string(c.group) + "' (" +
                                                       std::to_string(c.index) + ")"});
        }
    }
}

TEST_F(EffectFactoryTest, AGroupEffectHangsOnItsLinkNodeOrOnTheTargetWhenTheNodeIsMissing) {
    factory->CreateEffect("Heal", 1, *target).Forget();
    // The missing link node costs an error line but not the effect, which is still made, on the
    // target itself.
    factory->CreateEffect("Release", 0, *target).Forget();
    app.StepFrames(2);
    EXPECT_EQ(Tags(*link), std::vector<std::string>{"Fx/Lasting"});
    EXPECT_EQ(Tags(*target), std::vector<std::string>{"Fx/Timed"});
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Error),
              std::vector<std::string>{"GetLinkNode:cannot find node 'ef_link_Missing' on 'Target'"});
    // An index without a row makes nothing.
    factory->CreateEffect("Heal", 7, *target).Forget();
    app.StepFrames(2);
    // The one tag is still the Release effect: only 4 of its 90 frames have passed.
    EXPECT_EQ(Tags(*target), std::vector<std::string>{"Fx/Timed"});
}

TEST_F(EffectFactoryTest, RemovalTakesTheFirstDirectChildWithTheAddressOnly) {
    // Switching on twice makes two copies; an effect that is already there does not stop a second
    // one.
    factory->SwitchEffect("Heal", 1, *target, true);
    factory->SwitchEffect("Heal", 1, *target, true);
    app.StepFrames(2);
    ASSERT_EQ(Tags(*link).size(), 2u);
    // Kept to prove which copy goes: the first child, not the newest.
    auto* first = &link->GetTransform().GetChild(0).GetNode();
    // The target itself holds none: the effect hangs at the link node below it.
    factory->RemoveEffect("Fx/Lasting", *target);
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Warning),
              std::vector<std::string>{"RemoveEffect:cannot find 'Fx/Lasting' on 'Target"});
    // Switching off goes through the row to the link node, so it finds what the removal by address
    // on the target could not. One call takes one copy.
    factory->SwitchEffect("Heal", 1, *target, false);
    EXPECT_TRUE(first->IsMarkedForDestroy());
    EXPECT_EQ(Tags(*link).size(), 1u);
    // A lasting effect outlives any timer and goes with its node.
    app.StepFrames(600);
    EXPECT_EQ(Tags(*link).size(), 1u);
    // Each living copy holds one use of the asset, so the count is 1 here and drops to 0 when
    // destroying the link takes the last copy along.
    EXPECT_EQ(Engine::Stowage::UseCount("Fx/Lasting"), 1);
    Engine::Destroy(*link);
    app.StepFrames(1);
    EXPECT_EQ(Engine::Stowage::UseCount("Fx/Lasting"), 0);
}

// The timer counts game time: at half speed 1.5 s of lifetime take 3 s.
TEST_F(EffectFactoryTest, ATimedEffectIsReleasedAfterItsLifetimeOfGameTime) {
    Engine::Time::SetTimeScale(0.5f);
    auto created = factory->CreateEffect("Fx/Timed", *target);
    app.StepFrames(2);
    ASSERT_EQ(Tags(*target).size(), 1u);
    app.StepFrames(170);  // 2.87 s of real time since it appeared
    EXPECT_EQ(Tags(*target).size(), 1u);
    EXPECT_FALSE(created.IsDone());
    // 2 + 170 + 12 = 184 frames are about 3.07 s of real time, or 1.53 s of game time at half
    // speed, just past the lifetime of 1.5 s.
    app.StepFrames(12);
    EXPECT_TRUE(Tags(*target).empty());
    EXPECT_TRUE(created.IsDone());
    EXPECT_EQ(Engine::Stowage::UseCount("Fx/Timed"), 0);
}

TEST_F(EffectFactoryTest, ATimedEffectRemovedEarlyIsReleasedThenAndItsTimerLeavesItAlone) {
    auto created = factory->CreateEffect("Fx/Timed", *target);
    app.StepFrames(2);
    factory->RemoveEffect("Fx/Timed", *target);
    app.StepFrames(1);
    EXPECT_EQ(Engine::Stowage::UseCount("Fx/Timed"), 0);
    // Steps well past frame 90, when the timer would have run out, to show that it ends without an
    // exception or an error line although its effect is gone.
    app.StepFrames(120);
    EXPECT_TRUE(created.IsDone());
    EXPECT_NO_THROW(created.Result());
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Error).empty());
}

TEST_F(EffectFactoryTest, EmptyUnknownAndUntaggableAddresses) {
    // An empty address is answered at once, with no frame needed.
    EXPECT_TRUE(factory->CreateEffect("", *target).IsDone());
    // A key without an asset does not throw from the call; the error is kept in the task and comes
    // out of Result().
    auto unknown = factory->CreateEffect("Fx/Nowhere", *target);
    auto bare = factory->CreateEffect("Fx/Bare", *target);
    app.StepFrames(2);
    EXPECT_THROW(unknown.Result(), Engine::InvalidKeyError);
    // Without effect data it could be neither found nor timed: it goes at once, with an error.
    EXPECT_NO_THROW(bare.Result());
    // The released node needs one more frame to leave the children and give its asset back.
    app.StepFrames(1);
    ASSERT_EQ(target->GetTransform().ChildCount(), 1);  // its body alone
    EXPECT_EQ(target->GetTransform().GetChild(0).GetNode().Name(), "Body");
    EXPECT_EQ(Engine::Stowage::UseCount("Fx/Bare"), 0);
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Error),
              std::vector<std::string>{"EffectFactory:'Fx/Bare' has no effect data on its root; it is released."});
}

TEST(EffectParticleDataTest, LifetimeFollowsTheLoopThenTheSetDurationThenTheSystem) {
    Engine::Test::TestApp app;
    struct Case {
        bool loop;
        float setDuration;
        float expected;
    };
    // A loop wins over a set duration, so 2.0 still gives 0, which means lasting. Without a loop a
    // positive value is taken as it is (2.5), while 0 and -1 fall back to the system's own 5 s.
    for (const Case& c : {Case{true, 2.0f, 0.0f}, Case{false, -1.0f, 5.0f}, Case{false, 0.0f, 5.0f},
                          Case{false, 2.5f, 2.5f}}) {
        auto& node = Engine::SceneNode::Create("Fx");
        auto& system = node.AddComponent<Engine::ParticleSystem>();
        system.SetLoop(c.loop);
        auto& data = node.AddComponent<EffectParticleData>();
        data.SetParticleSystem(&system);
        data.SetDurationValue(c.setDuration);
        EXPECT_FLOAT_EQ(data.Duration(), c.expected) << c.loop << " " << c.setDuration;
    }
}

TEST(FlatEffectLayoutTest, ReadsPartsAndRefusesBrokenContent) {
    const auto layout = FlatEffectLayout::FromJson(
        R"({"duration":0.8,"parts":[{"size":[10,20],"color":"#FF000080","rotation":45,"grow":2}]})", "Fx/A");
    EXPECT_FLOAT_EQ(layout.duration, 0.8f);
    // The text has no loop entry, so this checks the default.
    EXPECT_FALSE(layout.loop);
    ASSERT_EQ(layout.parts.size(), 1u);
    EXPECT_EQ(layout.parts[0].size, (Engine::Vector2{10.0f, 20.0f}));
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(layout.parts[0].color.a, 128.0f / 255.0f, 1e-6f);
    // In turn: a root that is not an object, a duration of zero, an unreadable colour, a size with
    // one number, and JSON cut off in the middle.
    for (const char* broken : {"[1]", R"({"duration":0})", R"({"parts":[{"color":"nope"}]})",
                               R"({"parts":[{"size":[1]}]})", "{"}) {
        EXPECT_THROW(FlatEffectLayout::FromJson(broken, "Fx/B"), Engine::FormatError) << broken;
    }
}

// An effect's sound: at its start, or a delay of game time later; a control clip back at its start
// plays it again.
TEST(EffectSETest, PlaysItsCueAtStartAfterItsDelayAndAgainFromAClipStart) {
    using Sound::SoundRecorder;
    Engine::Test::TestApp app;
    // No name resolves to a clip, so the test needs no sound files; the recorder still notes the
    // cue by name.
    Engine::SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
    Engine::SoundSetup setup;
    setup.buses = {{"SE", "SE", 1.0f, {}}};
    setup.groups.push_back({"se_fx_Ring", "SE", 1.0f, 0, {{"", "", 1.0f, 0.1f}}});
    Sound::SoundPlayer::InitializeWith(Engine::SceneNode::Create("Sound"), std::move(setup));
    // Recording starts before the effect exists, so a cue played too early would show up in the
    // check below.
    SoundRecorder::Start();
    auto& se = Engine::SceneNode::Create("Fx").AddComponent<EffectSE>();
    se.SetSeID("se_fx_Ring");
    se.SetDelaySec(0.3f);
    app.StepFrames(1);  // started
    const int started = Engine::Time::FrameCount();
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::SE).empty());
    ASSERT_TRUE(app.StepUntil([] { return !SoundRecorder::Names(SoundRecorder::Kind::SE).empty(); }, 60));
    // 0.3 s is 18 frames; the tolerance of 2.5 frames accepts 16 to 20.
    EXPECT_NEAR((Engine::Time::FrameCount() - started) / 60.0f, 0.3f, 2.5f / 60.0f);
    // With no delay the replay is recorded within the call, so no frame is stepped before the
    // check. Moving to 0.5 adds nothing; only the return to 0 plays the cue a second time.
    se.SetDelaySec(0.0f);
    se.SetTime(0.5);
    se.SetTime(0.0);
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE), (std::vector<std::string>{"se_fx_Ring", "se_fx_Ring"}));
    // Recorder and player are reached through static calls and would outlast this test's app, so
    // both are wound up here.
    SoundRecorder::Stop();
    Sound::SoundPlayer::OnDidReloads();
}

}  // namespace
}  // namespace Zelt::App::Battle::Effects
