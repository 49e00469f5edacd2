#include <gtest/gtest.h>

#include "engine/task/TaskCompletionSource.h"
#include "save/SaveTestSupport.h"
#include "save/ui/SavingMark.h"

namespace Zelt::App::Save::Test {
namespace {

using UI::SavingMark;

// Records what the mark plays; each PlayTask ends when the test finishes it.
class ScriptedAnimation final : public UI::ISavingMarkAnimation {
public:
    Engine::Task<> PlayTask(const std::string& state, Engine::CancellationToken ct) override {
        log.push_back(state);
        Engine::TaskCompletionSource<bool> done;
        pending = done;
        auto registration = ct.Register([done]() mutable { done.TrySetCanceled(); });
        co_await done.Task();
    }
    void Play(const std::string& state) override { log.push_back(state); }
    void Finish() { pending.TrySetResult(true); }

    std::vector<std::string> log;
    Engine::TaskCompletionSource<bool> pending;
};

class SavingMarkTest : public SaveTest {
protected:
    SavingMarkTest() {
        m_animation = std::make_shared<ScriptedAnimation>();
        SavingMark::Instance()->SetAnimation(m_animation);
    }
    std::shared_ptr<ScriptedAnimation> m_animation;
};

TEST_F(SavingMarkTest, FirstStartShowsThePendingDefaultsAndHidesAfterTheFlush) {
    User().Initialize();  // the defaults' writes are pending when the mark starts
    ASSERT_EQ(m_animation->log, std::vector<std::string>{"Show"});
    m_animation->Finish();
    m_app.StepFrames(60);
    m_animation->Finish();
    EXPECT_EQ(m_animation->log, (std::vector<std::string>{"Show", "ShowIdle", "Hide", "HideIdle"}));

    m_animation->log.clear();
    User().Player().Save();
    m_animation->Finish();
    m_app.StepFrames(60);
    m_animation->Finish();
    EXPECT_EQ(m_animation->log, (std::vector<std::string>{"Show", "ShowIdle", "Hide", "HideIdle"}));
}

// While the store cannot be written the mark stays shown through every backed-off retry, whether the
// failing save was pending when the mark started or came later; it hides once a retry gets through.
TEST_F(SavingMarkTest, StaysShownWhileFailedSavesRetry) {
    for (bool failingFromStart : {true, false}) {
        SCOPED_TRACE(failingFromStart ? "failing before the mark starts" : "failing on a later save");
        UserData::ResetInstance();
        m_animation->log.clear();
        m_backend->SetFailing(failingFromStart);
        User().Initialize();
        if (!failingFromStart) {
            m_app.StepFrames(60);
            m_animation->Finish();
            m_animation->log.clear();
            m_backend->SetFailing(true);
            User().Player().Save();
        }
        m_animation->Finish();
        m_app.StepFrames(20 * 60);  // fails after 1 s, then retries after 1, 2, 4 and 8 s
        EXPECT_EQ(m_animation->log, (std::vector<std::string>{"Show", "ShowIdle"}));
        m_backend->SetFailing(false);
        m_app.StepFrames(17 * 60);
        m_animation->Finish();
        EXPECT_EQ(m_animation->log, (std::vector<std::string>{"Show", "ShowIdle", "Hide", "HideIdle"}));
    }
}

TEST_F(SavingMarkTest, AChangeDuringShowSkipsItsIdleState) {
    User().Initialize();
    m_app.StepFrames(60);
    m_animation->Finish();
    m_animation->log.clear();

    User().Player().Save();  // Show starts and is left running
    m_app.StepFrames(60);     // the flush lowers the flag: Hide replaces it
    m_animation->Finish();
    EXPECT_EQ(m_animation->log, (std::vector<std::string>{"Show", "Hide", "HideIdle"}));
}

TEST_F(SavingMarkTest, WithoutAnAnimationPlayerFlagChangesAreIgnored) {
    SavingMark::Instance()->SetAnimation(nullptr);
    User().Initialize();
    m_app.StepFrames(60);
    User().Player().Save();
    m_app.StepFrames(60);
    EXPECT_TRUE(m_animation->log.empty());
}

// A full disk: after the retries have failed for a while the mark's failure view gets the reason, and
// an empty text once a flush gets through.
TEST_F(SavingMarkTest, SavesFailingForAWhileAreShownWithTheirReason) {
    std::vector<std::string> shown;
    SavingMark::Instance()->SetFailureView([&shown](const std::string& reason) { shown.push_back(reason); });
    User().Initialize();
    EXPECT_EQ(shown, std::vector<std::string>{""});
    m_backend->SetFailing(true);
    const int noticeFrames = static_cast<int>(Handler::SaveHandlerBase::k_failureNoticeSeconds * 60);
    m_app.StepFrames(noticeFrames);
    EXPECT_EQ(shown, std::vector<std::string>{""});  // retrying, not yet reported
    m_app.StepFrames(16 * 60);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "simulated flush failure"}));
    EXPECT_EQ(User().SaveFailureRp().Value(), "simulated flush failure");
    EXPECT_TRUE(User().IsSavingRp().Value());

    m_backend->SetFailing(false);
    m_app.StepFrames(17 * 60);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "simulated flush failure", ""}));
    EXPECT_FALSE(User().IsSavingRp().Value());
    SavingMark::Instance()->SetFailureView({});
}

}  // namespace
}  // namespace Zelt::App::Save::Test
