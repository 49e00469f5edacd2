#pragma once
// A headless app with a fresh input system, installed in the frame loop, and a scripted device set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Time.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::InputTest {

struct FreshInputSystem {
    FreshInputSystem() {
        InputSystem::Reset();
        InputSystem::Install();
    }
    ~FreshInputSystem() { InputSystem::Reset(); }
};

class InputFixture : public ::testing::Test {
protected:
    ::Zelt::Engine::Test::TestApp app{{.seed = 7}};
    FreshInputSystem fresh;
    ScriptedInput input;
};

// Records the phases of one action as "S", "P", "C" with the frame they came in.
struct PhaseLog {
    std::vector<std::string> entries;
    std::vector<Connection> connections;

    explicit PhaseLog(InputAction& action) {
        connections.push_back(action.Started().Connect([this](const ActionContext&) { Add("S"); }));
        connections.push_back(action.Performed().Connect([this](const ActionContext&) { Add("P"); }));
        connections.push_back(action.Canceled().Connect([this](const ActionContext&) { Add("C"); }));
    }
    void Add(const char* phase) {
        entries.push_back(std::string(phase) + std::to_string(Time::FrameCount()));
    }
};

}  // namespace Zelt::Engine::InputTest
