#pragma once
// Shared by the scene tests: a clean frame loop per test, a captured log, and a component that records
// its lifecycle calls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Test {

struct EventLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    // The lines so far, clearing the log.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Logs "<name>.<Method>" for each lifecycle call; optional actions run inside the calls.
class Recorder : public Component {
public:
    Recorder(EventLog& log, std::string name, int order = 0)
        : m_log(&log), m_name(std::move(name)), m_order(order) {}

    int ExecutionOrder() const override { return m_order; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onDestroy;

protected:
    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start", onStart); }
    void Update() override { Record("Update", onUpdate); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnChildrenChanged() override { Record("OnChildrenChanged"); }
    void OnRectTransformDimensionsChange() override { Record("OnRectTransformDimensionsChange"); }

private:
    void Record(const char* method, const std::function<void(Recorder&)>& action = nullptr) {
        m_log->Add(m_name + "." + method);
        if (action) action(*this);
    }

    EventLog* m_log;
    std::string m_name;
    int m_order;
};

// Runs its action when destroyed: shows when a coroutine frame's locals go.
struct Guard {
    explicit Guard(std::function<void()> onDestroy) : m_onDestroy(std::move(onDestroy)) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { m_onDestroy(); }
    std::function<void()> m_onDestroy;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        Log::AddSink(&m_capture);
    }
    void TearDown() override {
        FrameLoop::Reset();
        Log::RemoveSink(&m_capture);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) FrameLoop::RunFrame(Time::kHeadlessFrameSeconds);
    }

    std::vector<std::string> ExceptionLines() const { return m_capture.Lines(LogLevel::Exception); }

    EventLog m_events;
    CaptureSink m_capture;
};

}  // namespace Zelt::Engine::Test
