#pragma once
// A stand-in achievement on the process's hub that writes down every event it hears, so that a scene's
// test sees what the scene raised and in which order. Installed for one test; the hub is reset after.

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "progress/achievement/AchievementManager.h"

namespace Zelt::App::Progress::Testing {

class ProbeAchievement final : public Achievement::AchievementBase {
public:
    explicit ProbeAchievement(std::vector<std::string>& heard)
        : AchievementBase(std::make_shared<Save::Parameter::AchievementData>("probe", 1 << 30, false)), m_heard(heard) {}

    // Runs after each event is written down (to look at the state the raiser left at that moment).
    std::function<void()> whenHeard;

    void OnAddMoney(int value) override { Hear("AddMoney " + std::to_string(value)); }
    void OnCardUpgrade() override { Hear("CardUpgrade"); }
    void OnDungeonClear() override { Hear("DungeonClear"); }
    void OnDungeonStart() override { Hear("DungeonStart"); }
    void OnEquipCharm() override { Hear("EquipCharm"); }
    void OnPayMoney() override { Hear("PayMoney"); }
    void OnRest() override { Hear("Rest"); }
    void OnTreasureOpened() override { Hear("TreasureOpened"); }

protected:
    unsigned SetupEventImpl() override {
        using Achievement::Event;
        using Achievement::EventBit;
        return EventBit(Event::AddMoney) | EventBit(Event::CardUpgrade) | EventBit(Event::DungeonClear) |
               EventBit(Event::DungeonStart) | EventBit(Event::EquipCharm) | EventBit(Event::PayMoney) |
               EventBit(Event::Rest) | EventBit(Event::TreasureOpened);
    }

private:
    void Hear(std::string what) {
        m_heard.push_back(std::move(what));
        if (whenHeard) whenHeard();
    }
    std::vector<std::string>& m_heard;
};

// Puts a probe on a fresh hub; ResetInstance in the test's tear-down takes it away again.
inline ProbeAchievement& InstallHubProbe(std::vector<std::string>& heard) {
    auto& hub = Achievement::AchievementManager::Instance();
    std::vector<std::unique_ptr<Achievement::AchievementBase>> probes;
    auto probe = std::make_unique<ProbeAchievement>(heard);
    ProbeAchievement& installed = *probe;
    installed.SetupEvent();
    hub.AddAchievementEvent(installed);
    probes.push_back(std::move(probe));
    hub.SetAchievements(std::move(probes));
    return installed;
}

}  // namespace Zelt::App::Progress::Testing
