#pragma once
// The runners of the commands that change the run's deck, charms and rewards, and of the next battle's
// status effects. Picks of the player go through the context's stage (the in-run windows in the event
// scene), draws through the event's stream; they change the run's records in memory, and the next
// resume point a branch saves carries them.

#include "event/scenario/CommandEngine.h"
#include "event/scenario/DeckCommands.h"
#include "event/scenario/EventContext.h"

namespace Zelt::App::Save::Parameter {
class BattleParameter;
}  // namespace Zelt::App::Save::Parameter

namespace Zelt::App::Event {

class DeckCommandRunner final : public BaseCommandRunner, public IUsingEventContext {
public:
    static constexpr const char* k_noCharm = "現在チャーム未所持";
    static constexpr const char* k_redrawn = "チャームのサブアビリティの再抽選";
    static constexpr const char* k_noRewardID = "報酬IDが設定されていません";
    static constexpr const char* k_noBuff = "存在しないBuffを指定しています。";

    void RegisterOperations(RunnerRegistry& registry) override;
    void SetContext(EventContext& context) override { m_context = &context; }

    void NextBattleStartStatusAffect(const NextBattleStartStatusAffectCommand& command);
    Engine::Task<> CardLost(const CardLostCommand& command, Engine::CancellationToken ct);
    Engine::Task<> CardLevelUp(const CardLevelUpCommand& command, Engine::CancellationToken ct);
    Engine::Task<> CharmLost(const CharmLostCommand& command, Engine::CancellationToken ct);
    Engine::Task<> CharmDuplicate(const CharmDuplicateCommand& command, Engine::CancellationToken ct);
    Engine::Task<> CharmSubAbilitiesRedraw(const CharmSubAbilitiesRedrawCommand& command, Engine::CancellationToken ct);
    Engine::Task<> RewardGet(const RewardGetCommand& command, Engine::CancellationToken ct);

private:
    // A new list of drawn sub-abilities for the run's charm, from the event's stream.
    void Redraw(Save::Parameter::CharmData& charm);
    EventContext* m_context = nullptr;
};

}  // namespace Zelt::App::Event
