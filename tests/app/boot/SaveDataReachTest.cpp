// A save store that can be neither read nor written at start-up (another program holds it, its folder
// refuses writing): the boot never takes the player for a new one and never writes over the store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/BootTestSupport.h"
#include "app/boot/Context.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"

namespace Zelt::App::BootTest {
namespace {

// A store that another program holds until `held` is cleared; what it holds reads only then.
class HeldStore final : public Engine::IPreferenceBackend {
public:
    explicit HeldStore(std::map<std::string, Engine::PreferenceValue> stored) : m_stored(std::move(stored)) {}
    // While held, the store reads as empty, just as a new player's would. Only Unavailable() tells
    // the two apart, and that is the difference the boot has to notice.
    std::map<std::string, Engine::PreferenceValue> LoadAll() override {
        return held ? std::map<std::string, Engine::PreferenceValue>{} : m_stored;
    }
    bool Commit(const Engine::PreferenceCommit& commit, std::string& error) override {
        if (held) {
            // Counts the attempts, so a test can show that nothing even tried to write, and not
            // merely that the writing failed.
            ++refusedCommits;
            error = Unavailable();
            return false;
        }
        for (const auto& change : commit.changes) {
            if (change.value) m_stored.insert_or_assign(change.key, *change.value);
        }
        return true;
    }
    std::string Unavailable() const override { return held ? "the preference file is locked by another program" : ""; }
    // Succeeds only after the test has cleared `held`, so trying again changes nothing until then.
    bool Reopen() override { return !held; }
    const std::map<std::string, Engine::PreferenceValue>& Stored() const { return m_stored; }

    bool held = true;
    int refusedCommits = 0;

private:
    std::map<std::string, Engine::PreferenceValue> m_stored;
};

class SaveDataReachTest : public BootTest {
protected:
    // A returning player's store (reputation 42), held by another program.
    HeldStore& HoldReturningPlayersStore() {
        // The store is filled by the game's own save code, so its keys and values have the form
        // the boot will later read.
        auto memory = std::make_unique<Engine::MemoryPreferenceBackend>();
        auto* written = memory.get();
        Engine::PreferenceStore::Instance().SetBackend(std::move(memory));
        Save::UserData::Instance().Initialize();
        Save::UserData::Instance().Player().Data()->SetReputationPoint(42);
        Save::UserData::Instance().Player().Save();
        EXPECT_TRUE(Save::UserData::Instance().FlushNow());
        // Copied now because SetBackend below replaces the backend that `written` points to.
        auto stored = written->Values();
        // Without this the boot would find the player's data still in memory and would not need
        // the store at all.
        Save::UserData::ResetInstance();
        auto held = std::make_unique<HeldStore>(std::move(stored));
        auto* store = held.get();
        Engine::PreferenceStore::Instance().SetBackend(std::move(held));
        // Kept from before the boot, for the comparison at the end of a test. The returned
        // reference is good for as long as the PreferenceStore keeps this backend.
        m_storedBefore = store->Stored();
        return *store;
    }
    // Gives an empty string when the screen is not there, so a check on the text fails instead of
    // dereferencing null.
    std::string ScreenTexts() {
        std::string all;
        if (auto* screen = Engine::SceneNode::Find("SaveDataUnavailable"))
            for (auto* text : screen->GetComponentsInChildren<Engine::Ui::Text>()) all += text->GetText() + "\n";
        return all;
    }
    std::map<std::string, Engine::PreferenceValue> m_storedBefore;
};

TEST_F(SaveDataReachTest, WithoutAPlayerAHeldStoreEndsTheStartAtTheSaveDataStep) {
    HeldStore& store = HoldReturningPlayersStore();
    // Preparing the store has already saved once and logged it, so the boot's lines must be told
    // from those: with 40 lines logged so far, the boot's first has index 40.
    const std::size_t linesBefore = m_app.Log().Lines().size();
    BootServices::Current().quitOnStartupFailure = true;
    Boot();
    ASSERT_TRUE(StepUntilLog("Context: start-up stopped at the save data step.", 600)) << Dump();
    EXPECT_THAT(Events(), ::testing::Contains("quit"));
    EXPECT_EQ(Context::StartupFailedStep(), "save data");
    EXPECT_TRUE(m_app.Log().Contains("The save data cannot be read or written: the preference file is locked by another program."));
    EXPECT_FALSE(Save::UserData::Instance().IsLoaded());
    // Gives a write that was only reserved the time to come through before the store is compared.
    m_app.StepFrames(120);
    EXPECT_LT(LineOf("Save Reserve:"), static_cast<int>(linesBefore));  // none since the boot began
    EXPECT_EQ(store.refusedCommits, 0);
    EXPECT_EQ(store.Stored(), m_storedBefore);
}

TEST_F(SaveDataReachTest, ThePlayerTriesAgainUntilTheStoreIsFreeAndIsNeverTakenForANewOne) {
    HeldStore& store = HoldReturningPlayersStore();
    Boot();
    ASSERT_TRUE(m_app.StepUntil([] { return Engine::SceneNode::Find("SaveDataUnavailable") != nullptr; }, 600)) << Dump();
    EXPECT_THAT(ScreenTexts(), ::testing::HasSubstr("The save data cannot be read or written"));
    EXPECT_THAT(ScreenTexts(), ::testing::HasSubstr("locked by another program"));
    // A run ended here (frame limit, window closed) ends as a failed start-up.
    EXPECT_EQ(Context::StartupFailedStep(), "save data");
    // Still held: the question comes again, and nothing has been read or written.
    Tap("Keyboard/Enter");
    m_app.StepFrames(4);
    ASSERT_NE(Engine::SceneNode::Find("SaveDataUnavailable"), nullptr);
    EXPECT_FALSE(Save::UserData::Instance().IsLoaded());
    EXPECT_EQ(LineOf("System Initialized"), -1);

    // Freeing the store alone does not move the start along; the press that follows makes it try
    // again.
    store.held = false;
    Tap("Gamepad/South");
    ASSERT_TRUE(StepUntilLog("System Initialized", 600)) << Dump();
    EXPECT_EQ(Engine::SceneNode::Find("SaveDataUnavailable"), nullptr);
    EXPECT_TRUE(Save::UserData::Instance().IsLoaded());
    // The 42 comes from the stored data, so the returning player was read and not replaced with a
    // new one.
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->ReputationPoint(), 42);
    // The step was reported as failed while the question stood open and must be cleared once the
    // start gets past it.
    EXPECT_EQ(Context::StartupFailedStep(), "");
}

TEST_F(SaveDataReachTest, ThePlayerMayQuitAndTheStoreStaysAsItWas) {
    HeldStore& store = HoldReturningPlayersStore();
    Boot();
    ASSERT_TRUE(m_app.StepUntil([] { return Engine::SceneNode::Find("SaveDataUnavailable") != nullptr; }, 600)) << Dump();
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("quit")));
    Tap("Keyboard/Escape");
    EXPECT_THAT(Events(), ::testing::Contains("quit"));
    // Quitting from the question still counts as a failed start, so the step stays named.
    EXPECT_EQ(Context::StartupFailedStep(), "save data");
    EXPECT_FALSE(Save::UserData::Instance().IsLoaded());
    EXPECT_EQ(store.refusedCommits, 0);
    EXPECT_EQ(store.Stored(), m_storedBefore);
}

}  // namespace
}  // namespace Zelt::App::BootTest
