#pragma once
// What the event suites share: a log sink that keeps the messages, and scenarios made from JSON.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "event/scenario/ScenarioData.h"

namespace Zelt::App::Event::Testing {

// Keeps every message while it lives; the default sink stays quiet meanwhile.
class KeptLog final : public Engine::ILogSink {
public:
    KeptLog() {
        Engine::Log::AddSink(this);
        Engine::Log::SetDefaultSinkEnabled(false);
    }
    ~KeptLog() override {
        Engine::Log::RemoveSink(this);
        Engine::Log::SetDefaultSinkEnabled(true);
    }
    void Write(const Engine::LogMessage& message) override { messages.push_back(message); }
    bool Has(Engine::LogLevel level, const std::string& text) const {
        for (const auto& m : messages)
            if (m.level == level && m.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<Engine::LogMessage> messages;
};

// A scenario from its JSON form; the test fails when it does not read cleanly.
inline std::shared_ptr<const ScenarioData> Scenario(const std::string& json) {
    auto read = ScenarioJson::Parse(json, "test.json");
    for (const auto& issue : read.issues) ADD_FAILURE() << issue.Text();
    return read.scenario;
}

// Serves `json` as the text asset `key` (stage settings for a holder's preload).
inline void RegisterTextAsset(const std::string& key, std::string json) {
    Engine::Stowage::RegisterBuilder<Engine::TextAsset>(key, [json = std::move(json)] {
        return std::make_shared<Engine::TextAsset>(std::vector<std::uint8_t>(json.begin(), json.end()));
    });
}

}  // namespace Zelt::App::Event::Testing
