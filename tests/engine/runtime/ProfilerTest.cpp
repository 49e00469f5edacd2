// Named section timers: nothing is timed while nobody records, a frame's sections add up and are read in
// the frame after, and the last recorder's release ends the recording.

#include <gtest/gtest.h>

#include "engine/runtime/Profiler.h"
#include "engine/runtime/Time.h"

namespace Zelt::Engine {
namespace {

double g_now = 0.0;
double FakeNow() { return g_now; }

class ProfilerTest : public ::testing::Test {
protected:
    ProfilerTest() { Time::SetRealTimeSource(&FakeNow); }
    ~ProfilerTest() override {
        Time::SetRealTimeSource(&Time::SteadyClockSeconds);
        Time::Reset();
    }
    // A section from `at` lasting `seconds` of real time.
    static void Section(Profiler::Sampler& sampler, double at, double seconds) {
        g_now = at;
        sampler.Begin();
        g_now = at + seconds;
        sampler.End();
    }
    static void NextFrame() { Time::BeginFrame(Time::kHeadlessFrameSeconds); }
};

TEST_F(ProfilerTest, SectionsAddUpPerFrameOnlyWhileRecorded) {
    auto& sampler = Profiler::Sampler::Get("ProfilerTest/Sections");
    EXPECT_EQ(&Profiler::Sampler::Get("ProfilerTest/Sections"), &sampler) << "one sampler per name";
    EXPECT_EQ(sampler.Name(), "ProfilerTest/Sections");
    NextFrame();
    Section(sampler, 1.0, 0.5);  // nobody records: not timed
    NextFrame();
    EXPECT_FALSE(sampler.IsRecording());
    EXPECT_EQ(sampler.LastFrameNanoseconds(), 0);

    auto recorder = sampler.GetRecorder();
    ASSERT_TRUE(recorder.IsValid());
    EXPECT_TRUE(sampler.IsRecording());
    Section(sampler, 2.0, 0.002);
    Section(sampler, 2.01, 0.001);
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 0) << "the frame is not over";
    NextFrame();
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 3'000'000);
    Section(sampler, 3.0, 0.004);
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 3'000'000) << "still the frame before while this one runs";
    NextFrame();
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 4'000'000);
    NextFrame();
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 0) << "a frame without sections";

    // An End without its Begin counts nothing.
    g_now = 5.0;
    sampler.End();
    NextFrame();
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 0);

    // Two recorders: recording ends with the last; a section open then is forgotten.
    auto second = sampler.GetRecorder();
    recorder.Release();
    EXPECT_FALSE(recorder.IsValid());
    EXPECT_TRUE(sampler.IsRecording());
    g_now = 6.0;
    sampler.Begin();
    Profiler::Recorder moved = std::move(second);
    moved.Release();
    EXPECT_FALSE(sampler.IsRecording());
    auto third = sampler.GetRecorder();
    g_now = 9.0;
    sampler.End();
    NextFrame();
    EXPECT_EQ(third.ElapsedNanoseconds(), 0);
}

TEST_F(ProfilerTest, AScopeTimesItsBlock) {
    auto& sampler = Profiler::Sampler::Get("ProfilerTest/Scope");
    auto recorder = sampler.GetRecorder();
    NextFrame();
    {
        g_now = 1.0;
        Profiler::SampleScope scope(sampler);
        g_now = 1.25;
    }
    NextFrame();
    EXPECT_EQ(recorder.ElapsedNanoseconds(), 250'000'000);
}

}  // namespace
}  // namespace Zelt::Engine
