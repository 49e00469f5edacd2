/*
 * Gives the task tests a fixture that moves time and the frame scheduler only when a test asks, so
 * a wait ends at a known step. Time and the scheduler are shared by the process, so each test's
 * teardown resets them. The helpers let a coroutine record where it resumed and when its locals
 * were destroyed.
 */
#pragma once
// Drives whole frames deterministically and captures the log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/task/FrameScheduler.h"

namespace Zelt::Engine::Test {

// StepFrame runs the phases in this order, and Where searches the same list, so a phase left out
// would neither run nor be named.
inline constexpr FramePhase kAllPhases[] = {FramePhase::Update, FramePhase::LateUpdate,
                                            FramePhase::PostLateUpdate, FramePhase::EndOfFrame};

inline const char* PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Update:
            return "Update";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::PostLateUpdate:
            return "PostLateUpdate";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
    }
    // Reached only for a value outside the named phases.
    return "?";
}

// "f<frame> <phase>" for the phase now running, or "f<frame> outside".
inline std::string Where() {
    std::string where = "f" + std::to_string(Time::FrameCount()) + " ";
    for (auto phase : kAllPhases) {
        if (FrameScheduler::Instance().IsRunning(phase)) return where + PhaseName(phase);
    }
    return where + "outside";
}

// Runs its action when destroyed: shows when a frame's locals go.
struct Guard {
    // The action must not be empty and must not throw: it runs in a destructor, where an escaping
    // exception ends the program.
    explicit Guard(std::function<void()> onDestroy) : m_onDestroy(std::move(onDestroy)) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { m_onDestroy(); }
    std::function<void()> m_onDestroy;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(&m_log); }
    // The sink goes last, so whatever the resets log is still captured, but it must go before
    // m_log is destroyed, since the log was given its address.
    void TearDown() override {
        FrameScheduler::Instance().Reset();
        Time::Reset();
        Log::RemoveSink(&m_log);
    }

    // One frame: Time::BeginFrame, then every phase in order.
    void StepFrame() {
        Time::BeginFrame(Time::kHeadlessFrameSeconds);
        for (auto phase : kAllPhases) FrameScheduler::Instance().RunPhase(phase);
    }
    void StepFrames(int count) {
        for (int i = 0; i < count; ++i) StepFrame();
    }

    std::vector<std::string> LoggedExceptions() const { return m_log.Lines(LogLevel::Exception); }

    CaptureSink m_log;
};

}  // namespace Zelt::Engine::Test
