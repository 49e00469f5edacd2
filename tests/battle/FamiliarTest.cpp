// Familiars onto the field and off again.

#include <gtest/gtest.h>

#include "ResultTestSupport.h"
#include "battle/flow/helper/TaskHandler.h"

namespace Zelt::App::Battle::Testing {
namespace {

class FamiliarTest : public ResultFlowTest {
protected:
    void SetUp() override {
        // A failed assert ends SetUp at this line, so no context and no actions are built, and
        // gtest then skips the test body.
        ASSERT_TRUE(LoadSampleMaster());
        MakeContext();
        Register();
    }
    static std::shared_ptr<const Mst::Class::SpecialCard> Card(const char* id) {
        return Mst::MstMemoryManager::SpecialCard()->FindByID(Mst::MstString::Borrow(id));
    }
};

TEST_F(FamiliarTest, ASpawnJoinsTheFamiliarsAtOnceAndWaitsForTheFieldView) {
    ITaskHandler* handle = nullptr;
    int countAtPublish = -1;
    // The subscriber keeps the handle and doesn't complete it, which holds the spawn open: the
    // task is still pending after five frames and ends only once DoComplete is called.
    views->Add(spawn->OnSpawnFamiliarAsObservable().Subscribe([&](const FamiliarEvent& e) {
        handle = std::get<1>(e);
        countAtPublish = context->Familiars().Count();
    }));
    auto task = spawn->SpawnTask(Card("sp_moth"), Engine::CancellationToken{});
    app.StepFrames(5);
    EXPECT_FALSE(task.IsDone());
    // The count was read inside the callback, so 1 means the familiar was added before the event
    // went out, not after the views had finished.
    EXPECT_EQ(countAtPublish, 1);
    ASSERT_NE(handle, nullptr);
    handle->DoComplete();
    StepUntilDone(task);
    auto familiar = task.Result();
    ASSERT_NE(familiar, nullptr);
    EXPECT_EQ(familiar->Health().Max(), 1);
    EXPECT_EQ(familiar->MstSpecialCard()->ID().View(), "sp_moth");
}

TEST_F(FamiliarTest, ACancelledSpawnLeavesTheFamiliarAmongTheFamiliars) {
    ITaskHandler* handle = nullptr;
    views->Add(spawn->OnSpawnFamiliarAsObservable().Subscribe([&](const FamiliarEvent& e) { handle = std::get<1>(e); }));
    Engine::CancellationTokenSource source;
    auto task = spawn->SpawnTask(Card("sp_moth"), source.Token());
    source.Cancel();
    StepUntilDone(task);
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Canceled);
    // Cancelling ends only the wait. The familiar joined the collection before that wait and isn't
    // taken out again.
    EXPECT_EQ(context->Familiars().Count(), 1);
    // The field view still completes the handle, which then goes back to the pool.
    ASSERT_NE(handle, nullptr);
    handle->DoComplete();
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(FamiliarTest, ReturningOneOfTwoFamiliarsLeavesTheOther) {
    // Nothing in this test completes the spawn handles by hand, so without this call both spawns
    // would stay pending.
    CompleteHandlesAtOnce();
    auto moth = spawn->SpawnTask(Card("sp_moth"), Engine::CancellationToken{});
    auto owl = spawn->SpawnTask(Card("sp_owl"), Engine::CancellationToken{});
    StepUntilDone(moth);
    StepUntilDone(owl);
    int countAtPublish = -1;
    // A non-null start value, never dereferenced, tells an event that carried a null handle from
    // an event that never came.
    ITaskHandler* handle = reinterpret_cast<ITaskHandler*>(1);
    views->Add(familiarReturn->OnReturnFamiliarAsObservable().Subscribe([&](const FamiliarEvent& e) {
        handle = std::get<1>(e);
        countAtPublish = context->Familiars().Count();
    }));
    auto leave = familiarReturn->ReturnTask(moth.Result());
    StepUntilDone(leave);
    ASSERT_EQ(leave.Status(), Engine::TaskStatus::Succeeded);
    EXPECT_EQ(handle, nullptr);  // nobody waits for the views
    EXPECT_EQ(countAtPublish, 2);  // published before it leaves the collection
    ASSERT_EQ(context->Familiars().Count(), 1);
    // With the moth gone the owl sits at index 0. Comparing pointers shows it is the same object
    // its spawn returned.
    EXPECT_EQ(context->Familiars()[0].get(), owl.Result().get());
    EXPECT_EQ(returned,
              std::vector<const TokenOperator::Familiar*>{moth.Result().get()});
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
