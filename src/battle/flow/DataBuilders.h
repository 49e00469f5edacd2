#pragma once
// What a fresh battle starts from: the partner from the run save, the enemies from the battle's
// spawn record, and the battle deck from the saved deck in its saved order.

#include <memory>
#include <string>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/EnemySpawn.h"
#include "save/records/CardData.h"
#include "save/records/DeckParameter.h"
#include "save/records/MapParameter.h"
#include "save/store/SaveDataIO.h"

namespace Zelt::App::Battle {
class BattleActionContext;
namespace TokenOperator {
class Enemy;
class TokenReactionScheduler;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::ContextBuilder {

class IDataBuilder {
public:
    virtual ~IDataBuilder() = default;
    // Fills the context; a builder that cannot find what it needs logs and completes normally.
    virtual Engine::Task<> Build(BattleActionContext& context, Engine::CancellationToken ct) = 0;
    virtual void Destroy() = 0;
};

class PartnerDataBuilder final : public IDataBuilder {
public:
    static constexpr const char* k_fallbackCostumeID = "costume_tirwen_1";
    static constexpr const char* k_fallbackStyleID = "s0001";

    // The run save's values are copied at once; without a run save there is no partner to build.
    PartnerDataBuilder(const std::string& playableCharacterID,
                       std::shared_ptr<const Save::Parameter::MapParameter> mapParameter, int entryEnergy,
                       TokenOperator::TokenReactionScheduler* tokenReactionScheduler);

    Engine::Task<> Build(BattleActionContext& context, Engine::CancellationToken ct) override;
    void Destroy() override {}
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    int m_hitPoint = 0;
    int m_maxHitPoint = 0;
    int m_entryEnergy = 0;
    int m_entryMoney = 0;
    std::string m_costumeID;
    std::string m_styleID;
    TokenOperator::TokenReactionScheduler* m_tokenReactionScheduler;
    bool m_hasRunSave = false;
};

class EnemyDataBuilder final : public IDataBuilder {
public:
    EnemyDataBuilder(std::string spawnEnemyID, bool isGameCleared, int enemyKillCount)
        : m_spawnEnemyID(std::move(spawnEnemyID)), m_isGameCleared(isGameCleared), m_enemyKillCount(enemyKillCount) {}

    Engine::Task<> Build(BattleActionContext& context, Engine::CancellationToken ct) override;
    void Destroy() override {}

    // One enemy after another, the entry sound only for the main boss when the group has one.
    static Engine::Task<> BuildGroupEnemyData(BattleActionContext& context, Engine::CancellationToken ct,
                                              std::shared_ptr<const Mst::Class::EnemySpawn> mstEnemySpawn);
    static Engine::Task<TokenOperator::Enemy*> CreateEnemyData(BattleActionContext& context,
                                                               Engine::CancellationToken ct, std::string enemyID,
                                                               int spawnIndex, int priority, bool isPlayEntrySE);

private:
    std::string m_spawnEnemyID;
    bool m_isGameCleared;
    int m_enemyKillCount;
};

class DeckBuilder final : public IDataBuilder {
public:
    static constexpr int k_dummyCardCount = 20;

    // The slot's deck as it is when the battle builds.
    explicit DeckBuilder(Zelt::User::SaveDataIO<Save::Parameter::DeckParameter>* deck) : m_slot(deck) {}
    explicit DeckBuilder(std::shared_ptr<Save::Parameter::DeckParameter> deck) : m_deck(std::move(deck)) {}

    // Appended in list order, so the list's last card is the deck's top; never shuffled here.
    Engine::Task<> Build(BattleActionContext& context, Engine::CancellationToken ct) override;
    void Destroy() override {}

    static std::vector<std::shared_ptr<Save::Parameter::CardData>> BuildCardData(
        Save::Parameter::DeckParameter* deck);
    static std::vector<std::shared_ptr<Save::Parameter::CardData>> CreateDataListSimple(int count);

private:
    Zelt::User::SaveDataIO<Save::Parameter::DeckParameter>* m_slot = nullptr;
    std::shared_ptr<Save::Parameter::DeckParameter> m_deck;
};

}  // namespace Zelt::App::Battle::ContextBuilder
