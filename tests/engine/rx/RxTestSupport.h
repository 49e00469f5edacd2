#pragma once
// Shared helpers of the rx tests: a recorder of one stream and a fixture that steps fixed frames.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Time.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Observable.h"
#include "engine/task/FrameScheduler.h"

namespace Zelt::Engine::Test {

// Everything one subscription received.
template <class T>
struct Recorder {
    std::vector<T> values;
    int completions = 0;
    std::exception_ptr error;
    Subscription subscription;

    explicit Recorder(const Observable<T>& source) {
        subscription = source.Subscribe([this](const T& value) { values.push_back(value); },
                                        [this](std::exception_ptr e) { error = std::move(e); },
                                        [this] { ++completions; });
    }
    Recorder(Recorder&&) = delete;  // the callbacks point here
    bool Completed() const { return completions > 0; }
};

inline std::string ErrorText(const std::exception_ptr& error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Every test starts at frame 0 with nothing waiting; Frame() runs one 1/60 s frame, every phase.
class FrameTest : public ::testing::Test {
protected:
    static constexpr FramePhase kPhases[] = {FramePhase::Update, FramePhase::LateUpdate,
                                             FramePhase::PostLateUpdate, FramePhase::EndOfFrame};

    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void BeginFrame() { Time::BeginFrame(1.0f / 60.0f); }
    static void Run(FramePhase phase) { FrameScheduler::Instance().RunPhase(phase); }
    // One frame; `after` runs once the frame's phases have all run.
    static void Frame(const std::function<void()>& after = {}) {
        BeginFrame();
        for (auto phase : kPhases) Run(phase);
        if (after) after();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

private:
    static void ResetAll() {
        FrameScheduler::Instance().Reset();
        Time::Reset();
        MessageBroker::Default().Reset();
    }
};

}  // namespace Zelt::Engine::Test
