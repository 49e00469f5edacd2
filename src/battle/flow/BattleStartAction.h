#pragma once
// Turns a freshly set-up context into a running battle: builds it, preloads the standard timelines,
// sets the win and loss conditions, plays the entry and starts the turn sequence. A battle that was
// already won is reopened straight into its win result.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
namespace ContextBuilder {
class IDataBuilder;
}
using ContextBuilder::IDataBuilder;

class BattleStartAction final : public IAction<BattleActionContext> {
public:
    BattleStartAction(BattleActionContext& context, std::vector<std::shared_ptr<IDataBuilder>> contextBuilders);

    // Started once, without waiting; every wait uses the context's destroy token.
    Engine::Task<> ExecuteAsync(bool isCleared, std::vector<std::string> usedSpecialCards);

    void OnRegisterCondition();
    static void OnRegisterPartnerAction(BattleActionContext& context);
    Engine::Task<> OnEntryReactions();

    // True until every builder has finished (a spawn defers its enemy's first choice until then).
    bool IsBuildReady() const { return m_isBuildReady; }
    // True until the start hands over to the battle (initiative counts only while it is set).
    bool IsReady() const { return m_isReady; }

    Engine::Observable<bool> OnBattleEntryAsObservable() const { return m_onBattleEntry.AsObservable(); }
    Engine::Observable<Engine::Unit> OnBattleStartAsObservable() const { return m_onBattleStart.AsObservable(); }
    Engine::Observable<Engine::Unit> OnCompletedBattleSetupAsObservable() const {
        return m_onCompletedBattleSetup.AsObservable();
    }
    Engine::Observable<std::string> OnUpdateBossTelopNameAsObservable() const {
        return m_onUpdateBossTelopName.AsObservable();
    }

private:
    void RemoveUsedSpecialCards(const std::vector<std::string>& usedSpecialCards);
    void PublishBossName();
    void RecordEncounteredEnemies();

    BattleActionContext* m_context;
    std::vector<std::shared_ptr<IDataBuilder>> m_contextBuilders;
    bool m_isBuildReady = true;
    bool m_isReady = true;
    Engine::Subject<bool> m_onBattleEntry;
    Engine::Subject<Engine::Unit> m_onBattleStart;
    Engine::Subject<Engine::Unit> m_onCompletedBattleSetup;
    Engine::Subject<std::string> m_onUpdateBossTelopName;
};

}  // namespace Zelt::App::Battle
