#pragma once
// The neighbours the battle notifies: the commission board and the achievement hub. Each is reached
// through its interface; an absent one (nothing subscribed yet) is simply not told.

#include <string>
#include <string_view>

namespace Zelt::App::Battle {

struct BattleResult {
    bool IsLastBattle = false;
    int HP = 0;
    int Turn = 0;
};

class ICommissionEvents {
public:
    virtual ~ICommissionEvents() = default;
    virtual void OnBattleStart() = 0;
    virtual void OnEnemyDefeated(const std::string& enemyID) = 0;
    virtual void OnUpdateBuff(int buffType, int value) = 0;
    virtual void OnTurnStart() = 0;
    virtual void OnTurnEnd() = 0;
    virtual void OnUseNormalCard(std::string_view cardID) = 0;
    virtual void OnUseSpecialCard(const std::string& specialCardID) = 0;
    virtual void OnBattleEnd(const BattleResult& result) = 0;
};

class IAchievementEvents {
public:
    virtual ~IAchievementEvents() = default;
    virtual void OnBattleStart() = 0;
    virtual void OnEnemyDefeated(const std::string& enemyID) = 0;
    virtual void OnUpdateBuff(int buffType, int value) = 0;
    virtual void OnTurnStart() = 0;
    virtual void OnUseNormalCard() = 0;
    virtual void OnUseSpecialCard() = 0;
    virtual void OnAttacked(int value) = 0;
    virtual void OnWinBattle() = 0;
};

// One battle's neighbours, set by whoever owns the real services; tests set their recorders. Not owned.
struct BattleServices {
    ICommissionEvents* commission = nullptr;
    IAchievementEvents* achievement = nullptr;
    ICommissionEvents*& Commission() { return commission; }
    IAchievementEvents*& Achievement() { return achievement; }
};

}  // namespace Zelt::App::Battle
