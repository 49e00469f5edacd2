// Screens name the characters whose voices they need; the voice manager loads their packs. The boot's
// hook is wired as the game wires it, to the real manager, so a screen that passed bare character IDs
// (no such pack) fails here.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/BootServices.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "engine/testkit/TestApp.h"
#include "sound_settings/sound/SystemVoice.h"

namespace Zelt::App::BootTest {
namespace {

class SystemVoicesLoadTest : public ::testing::Test {
protected:
    // Registers empty packs under the addresses the manager itself forms, so loading succeeds
    // without any sound data. Only the full pack names are registered: a bare "tirwen" finds
    // nothing.
    SystemVoicesLoadTest() {
        for (const char* pack : {"tirwen/tirwen_SystemVoice", "broch/broch_SystemVoice"}) {
            const std::string json = R"({"groups":[]})";
            Engine::Stowage::RegisterBuilder<Engine::TextAsset>(Sound::VoiceManager::AddressOf(pack), [json] {
                return std::make_shared<Engine::TextAsset>(std::vector<std::uint8_t>(json.begin(), json.end()));
            });
        }
        manager = &Engine::SceneNode::Create("VoiceManager").AddComponent<Sound::VoiceManager>();
        // The lambda captures nothing and takes the IDs by value, so they live in the coroutine
        // while it is suspended.
        BootServices::Current().addVoiceGroups = [](Engine::SceneNode& owner, std::vector<std::string> ids) -> Engine::Task<> {
            if (auto* voices = Sound::VoiceManager::Instance()) co_await voices->AddDynamicSoundGroupCreatorsTask(owner, std::move(ids));
        };
    }
    // The hook sits in the shared BootServices and would otherwise stay in place for later tests.
    ~SystemVoicesLoadTest() override { BootServices::Reset(); }

    // As a member it exists before the constructor body runs, which already creates a scene node.
    Engine::Test::TestApp app{{.seed = 3}};
    Sound::VoiceManager* manager = nullptr;
};

TEST_F(SystemVoicesLoadTest, CharacterIDsLoadTheirSystemVoicePacksOntoTheScreen) {
    auto& screen = Engine::SceneNode::Create("Home");
    auto load = AddSystemVoicesTask(Engine::Handle<Engine::SceneNode>(&screen), {"tirwen", "broch"});
    ASSERT_TRUE(app.StepUntil([&] { return load.IsDone(); }, 20));
    load.Result();
    // Each ID has been widened to its pack, "tirwen" to "tirwen/tirwen_SystemVoice", in the order
    // asked for.
    EXPECT_EQ(manager->CachedIDs(), (std::vector<std::string>{"tirwen/tirwen_SystemVoice", "broch/broch_SystemVoice"}));
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Warning).empty()) << app.Log().Lines(Engine::LogLevel::Warning).front();

    Engine::Destroy(screen);
    // The packs are expected to be gone one frame after the screen is destroyed.
    app.StepFrames(1);
    EXPECT_TRUE(manager->CachedIDs().empty()) << "the packs leave with the screen";
}

TEST_F(SystemVoicesLoadTest, AScreenAlreadyGoneLoadsNothing) {
    auto load = AddSystemVoicesTask(Engine::Handle<Engine::SceneNode>(), {"tirwen"});
    // With an empty handle the task is done on return, without a single frame being stepped.
    ASSERT_TRUE(load.IsDone());
    EXPECT_TRUE(manager->CachedIDs().empty());
}

}  // namespace
}  // namespace Zelt::App::BootTest
