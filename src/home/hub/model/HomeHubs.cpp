/*
 * Forwards the home's run-start notices and badge query to the process-wide managers, so HomeModel
 * depends only on small interfaces and never on those singletons. The accessors hand out
 * function-local statics that are built on first use and hold no state, so their references can be
 * kept and each call reaches the manager afresh.
 */
#include "home/hub/model/HomeHubs.h"

#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Home::HomeHubs {

namespace {

class BoardRunStartEvents final : public IRunStartEvents {
public:
    void OnDungeonStart() override { Commission::CommissionManager::Instance().OnDungeonStart(); }
    void OnAreaStart(const std::string& missionID) override { Commission::CommissionManager::Instance().OnAreaStart(missionID); }
};

class HubRunStartEvents final : public IRunStartEvents {
public:
    void OnDungeonStart() override { Achievement::AchievementManager::Instance().OnDungeonStart(); }
    void OnAreaStart(const std::string&) override {}
};

class BoardCommissionBadge final : public IHomeCommissionBadge {
public:
    bool AnyClearedOrNew() const override {
        // Without first-seen data only a cleared commission can raise the badge; the scan stops at
        // the first hit.
        const auto* firstSeen = Save::UserData::Instance().FirstSeen().Data().get();
        for (auto* commission : Commission::CommissionManager::Instance().ProgressingCommissions()) {
            if (commission->Data().IsClear()) return true;
            if (firstSeen && firstSeen->IsCommissionDataFirstSeen(commission->Master().ID().Str())) return true;
        }
        return false;
    }
};

}  // namespace

IRunStartEvents& CommissionEvents() {
    static BoardRunStartEvents events;
    return events;
}

IRunStartEvents& AchievementEvents() {
    static HubRunStartEvents events;
    return events;
}

const IHomeCommissionBadge& CommissionBadge() {
    static const BoardCommissionBadge badge;
    return badge;
}

}  // namespace Zelt::App::Home::HomeHubs
