#pragma once
// The battle's talk to the screen without knowing a view: HUD show and hide requests on the message
// broker, and short notices on the communication panel.

#include <memory>
#include <optional>
#include <string>

#include "battle/flow/BattleCard.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class HUDChangeAction final : public IAction<BattleActionContext> {
public:
    explicit HUDChangeAction(BattleActionContext& context) : m_context(&context) {}
    // The exclusion counter joins only once a card has been excluded in this battle.
    void Show(HUDType hudType);
    void Hide(HUDType hudType);

private:
    BattleActionContext* m_context;
};

// Where notices are shown; by default the battle's presentation (the game's notification panel).
class INoticeDisplay {
public:
    virtual ~INoticeDisplay() = default;
    virtual Engine::Task<> ExecuteTask(std::string iconAddress, std::string text, float displayTime,
                                       std::string seID) = 0;
};

class CommunicationAction final : public IAction<BattleActionContext> {
public:
    static constexpr const char* k_HandMax = "Notif_BattleHandMax";
    static constexpr const char* k_CardLock = "Notif_BattleCardLock";
    static constexpr const char* k_NotEnergy = "Notif_BattleNotEnergy";
    static constexpr const char* k_HasProvocation = "Notif_BattleHasProvocation";
    static constexpr const char* k_HasRestraint = "Notif_BattleHasRestraint";
    static constexpr const char* k_HasSealing = "Notif_BattleHasSealing";
    static constexpr float k_displaySec = 3.0f;

    // Without a display, the notification panel.
    // The run's character comes from the battle's run state when a context is given.
    explicit CommunicationAction(std::shared_ptr<INoticeDisplay> display = nullptr,
                                 const BattleActionContext* context = nullptr);

    // The glossary line of masterID + "_" + the run's character, with its icon; nothing without a line.
    void Show(const std::string& masterID);
    Engine::Task<> ShowTask(std::shared_ptr<CardAbilityReactionData> reactionData);
    const std::shared_ptr<CardAbilityReactionData>& CurrentShowAbilityReactionData() const {
        return m_currentShowAbilityReactionData;
    }
    Engine::Observable<std::shared_ptr<CardAbilityReactionData>> OnCardAbilityShowAsObservable() const {
        return m_onCardAbilityShow.AsObservable();
    }

private:
    std::shared_ptr<INoticeDisplay> m_display;
    const BattleActionContext* m_context = nullptr;
    std::shared_ptr<CardAbilityReactionData> m_currentShowAbilityReactionData;
    Engine::Subject<std::shared_ptr<CardAbilityReactionData>> m_onCardAbilityShow;
};

}  // namespace Zelt::App::Battle
