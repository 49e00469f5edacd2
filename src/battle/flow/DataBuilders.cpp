/*
 * Fills a battle's context with its starting partner, enemies and draw pile, from the run's save
 * and the master records. Each Build resolves its data first and then hands it to an action found
 * in the context, so the spawn and card-making actions must be registered beforehand. Missing data
 * leads to a fallback record, a dummy deck or an early end. Build reports no success value, so
 * after an early end the only signs are the log, where one is written, and what the context lacks.
 */
#include "battle/flow/DataBuilders.h"

#include <cstdio>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/FramePool.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::ContextBuilder {

using Save::Parameter::CardData;
using Save::Parameter::DeckParameter;

namespace {

// Logged when the fallback ID has no record either, which ends the build without a partner.
constexpr const char* k_masterReviewError =
    "<color=red>PartnerDataBuilder > 定義済みのID経由マスタ取得に失敗。マスタを見直すのを検討</color>";

// Gives an empty name when the database, the table or the record is missing; that alone doesn't
// stop the partner from being built.
std::string CharacterName(const std::string& characterID) {
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) return {};
    auto table = Mst::MstMemoryManager::Character();
    if (!table) return {};
    auto character = table->FindByID(Mst::MstString::Borrow(characterID));
    return character ? character->Name().Str() : std::string();
}

}  // namespace

// Reads the run's values once, here, so changes to the run between construction and Build are not
// seen. A null run leaves them at their defaults, and the flag lets Build tell that apart from
// real zeros.
PartnerDataBuilder::PartnerDataBuilder(const std::string& playableCharacterID,
                                       std::shared_ptr<const Save::Parameter::MapParameter> mapParameter,
                                       int entryEnergy, TokenOperator::TokenReactionScheduler* tokenReactionScheduler)
    : m_name(CharacterName(playableCharacterID)),
      m_entryEnergy(entryEnergy),
      m_tokenReactionScheduler(tokenReactionScheduler),
      m_hasRunSave(mapParameter != nullptr) {
    if (!mapParameter) return;
    m_hitPoint = mapParameter->HP();
    m_maxHitPoint = mapParameter->MaxHP();
    m_entryMoney = mapParameter->Money();
    m_costumeID = mapParameter->CostumeID();
    m_styleID = mapParameter->StyleID();
}

Engine::Task<> PartnerDataBuilder::Build(BattleActionContext& context, Engine::CancellationToken ct) {
    ZELT_LOG_INFO("<color=yellow>PartnerDataBuilder > パートナー構築開始</color>");
    // Without the run there are no hit points to give a partner; a partner of 0 HP would lose at once.
    if (!m_hasRunSave) {
        Engine::Log::Error("<color=red>PartnerDataBuilder > ランのセーブデータがないためパートナーを構築できません</color>");
        co_return;
    }
    Helper::MstPtr<Mst::Class::Costume> costume;
    if (!Helper::MstCostumeFinder::TryFindMst(m_costumeID, costume)) {
        Engine::Log::Warning(
            "<color=yellow>PartnerDataBuilder > コスチュームのマスタ取得に失敗。定義済みのマスタを取得実行</color>");
        // Only a missing fallback ends the build; at this point the context has neither energy nor
        // a partner set.
        if (!Helper::MstCostumeFinder::TryFindMst(k_fallbackCostumeID, costume)) {
            Engine::Log::Error(k_masterReviewError);
            co_return;
        }
    }
    // The style is needed before the energy is set, because it supplies the default amount.
    Helper::MstPtr<Mst::Class::Style> style;
    if (!Helper::MstStyleFinder::TryFindMst(m_styleID, style)) {
        Engine::Log::Error(
            "<color=yellow>PartnerDataBuilder > スタイルのマスタ取得に失敗。定義済みのマスタを取得実行</color>");
        if (!Helper::MstStyleFinder::TryFindMst(k_fallbackStyleID, style)) {
            Engine::Log::Error(k_masterReviewError);
            co_return;
        }
    }
    // An entry energy of 1 or more wins over the style's. With a style of 3, an entry value of 5
    // starts at 5, while 0 or a negative value starts at 3.
    context.Energy().Initialize(m_entryEnergy >= 1 ? m_entryEnergy : style->Energy());
    // The combatants come from the pool: the next battle's reuse this one's blocks.
    context.SetPartner(Engine::MakePooled<TokenOperator::Partner>(m_name, m_maxHitPoint, m_hitPoint, m_entryMoney, costume,
                                                                  &context, m_tokenReactionScheduler));

    // The partner is already in the context when its entry starts. Without the action the battle
    // keeps the partner and merely misses the entry.
    if (auto* spawn = context.GetAction<PartnerSpawnAction>()) {
        Engine::Task<> entry = spawn->ExecuteAsync();
        co_await std::move(entry);
    } else {
        Engine::Log::Error("<color=red>PartnerDataBuilder > パートナーの登場アクションが登録されていません</color>");
    }
    // Cancellation is tested only after the entry, so a cancelled build throws with the energy and
    // the partner already set.
    ct.ThrowIfCancellationRequested();
    ZELT_LOG_INFO("<color=yellow>PartnerDataBuilder > パートナー構築完了</color>");
}

Engine::Task<> EnemyDataBuilder::Build(BattleActionContext& context, Engine::CancellationToken ct) {
    // A cleared battle spawns nothing; if there were kills, the field's enemies are force-killed
    // instead.
    if (m_isGameCleared) {
        if (m_enemyKillCount > 0) context.FieldEnemies().ForceKillEnemy();
        co_return;
    }
    ZELT_LOG_INFO("<color=yellow>EnemyDataBuilder > エネミー構築開始</color>");
    Helper::MstPtr<Mst::Class::EnemySpawn> spawn;
    if (!Helper::MstEnemySpawnFinder::TryFindMst(m_spawnEnemyID, spawn)) co_return;
    auto* spawnAction = context.GetAction<EnemySpawnAction>();
    if (!spawnAction) {
        Engine::Log::Error("<color=red>EnemyDataBuilder > エネミーの生成アクションが登録されていません</color>");
        co_return;
    }
    // The layout is set before any enemy is created, since the rows that follow carry only a spawn
    // index.
    spawnAction->SetupSpawnLayout(spawn->SpawnLayoutName().Str());
    // A spawn record without a group still sets the layout and finishes normally, with no enemies.
    if (!spawn->EnemyGroupID().Str().empty()) {
        Engine::Task<> group = BuildGroupEnemyData(context, ct, spawn);
        co_await std::move(group);
    }
    ZELT_LOG_INFO("<color=yellow>EnemyDataBuilder > エネミー構築完了</color>");
}

Engine::Task<> EnemyDataBuilder::BuildGroupEnemyData(BattleActionContext& context, Engine::CancellationToken ct,
                                                     std::shared_ptr<const Mst::Class::EnemySpawn> mstEnemySpawn) {
    if (!mstEnemySpawn) co_return;
    std::vector<Helper::MstPtr<Mst::Class::EnemyGroup>> rows;
    if (!Helper::MstEnemyGroupFinder::TryFindMst(*mstEnemySpawn, rows) || rows.empty()) co_return;
    Helper::MstPtr<Mst::Class::Enemy> mainBoss;
    const bool hasBoss = Helper::MstEnemyGroupFinder::TryFindMainBoss(rows, mainBoss) && mainBoss;
    // The boss caption and the last battle's clock look for a boss; say so here, where the data is wrong.
    if (!hasBoss && context.IsBossBattle()) {
        Engine::Log::Error("<color=red>EnemyDataBuilder > ボス戦の敵グループにボスがいません：グループ[" +
                           mstEnemySpawn->EnemyGroupID().Str() + "]</color>");
    }
    const std::string mainBossID = hasBoss ? mainBoss->ID().Str() : std::string();
    for (const auto& row : rows) {
        if (!row) continue;
        std::string enemyID = row->EnemyID().Str();
        // With a main boss, only rows with its ID play the entry sound; without one, every row
        // does. For rows A, B, A with B as the boss, only the second plays it. This must be worked
        // out before the ID is moved into the call.
        const bool isPlayEntrySE = !hasBoss || enemyID == mainBossID;
        Engine::Task<TokenOperator::Enemy*> create =
            CreateEnemyData(context, ct, std::move(enemyID), row->SpawnIndex(), row->TargetPriority(), isPlayEntrySE);
        // Awaiting inside the loop creates the enemies one at a time in row order. The result is
        // not checked, so a row whose record is missing doesn't hold up the rest.
        co_await std::move(create);
    }
}

// The ID is taken by value so that the coroutine owns it across suspensions; the context is a
// reference and has to outlive the task. Returns null when the record or the spawn action is
// missing.
Engine::Task<TokenOperator::Enemy*> EnemyDataBuilder::CreateEnemyData(BattleActionContext& context,
                                                                      Engine::CancellationToken ct,
                                                                      std::string enemyID, int spawnIndex,
                                                                      int priority, bool isPlayEntrySE) {
    // Looked up here, not by the spawn: a missing record is reported before a missing spawn action, and
    // the line below gives the values the record held before the spawn set its level.
    Helper::MstPtr<Mst::Class::Enemy> mstEnemy;
    if (!Helper::MstEnemyFinder::TryFindMst(enemyID, mstEnemy)) co_return nullptr;
    auto* spawnAction = context.GetAction<EnemySpawnAction>();
    if (!spawnAction) {
        Engine::Log::Error("<color=red>EnemyDataBuilder > エネミーの生成アクションが登録されていません</color>");
        co_return nullptr;
    }
    const int hp = mstEnemy->HP();
    const int attackPower = mstEnemy->AttackPower();
    // The line of the spawn's look-up by ID, which the record spares it.
    Helper::MstEnemyFinder::ReportFound(enemyID);
    Engine::Task<std::shared_ptr<TokenOperator::Enemy>> spawn =
        spawnAction->SpawnRecord(mstEnemy, spawnIndex, priority, std::string(), ct, isPlayEntrySE);
    // The shared pointer ends with this statement. The raw pointer owns nothing and is valid only
    // while another owner holds the enemy.
    TokenOperator::Enemy* enemy = (co_await std::move(spawn)).get();
    ZELT_LOG_INFO("エネミー生成：ID[" + enemyID + "] 名前[" + mstEnemy->Name().Str() + "] HP[" +
                  std::to_string(hp) + "] 攻撃力[" + std::to_string(attackPower) + "]");
    co_return enemy;
}

// Makes cards with consecutive IDs at the base level: a count of 3 gives c0001, c0002 and c0003,
// and a count of 0 or less gives an empty list.
std::vector<std::shared_ptr<CardData>> DeckBuilder::CreateDataListSimple(int count) {
    std::vector<std::shared_ptr<CardData>> cards;
    // A negative count cast to size_t would become a huge number and make reserve throw.
    cards.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 1; i <= count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "c%04d", i);
        cards.push_back(std::make_shared<CardData>(id, CardData::k_baseLevel));
    }
    return cards;
}

// Picks the first source that has cards: the shuffled list, then the plain list, then the dummy
// list, which also stands in for a null deck. The saved lists keep their order, and the result
// shares their card objects, so a change to a card here reaches the deck too.
std::vector<std::shared_ptr<CardData>> DeckBuilder::BuildCardData(DeckParameter* deck) {
    if (!deck) {
        Engine::Log::Warning(
            "<color=yellow>カード一覧構築対象：カード一覧の取得失敗のため、ダミーのカード一覧構築</color>");
        return CreateDataListSimple(k_dummyCardCount);
    }
    DeckParameter& data = *deck;
    if (data.ShuffledCardDataList().Count() > 0) {
        ZELT_LOG_INFO("シャッフル済みカード一覧構築対象：ユーザーデータ");
        return {data.ShuffledCardDataList().begin(), data.ShuffledCardDataList().end()};
    }
    if (data.CardDataList().Count() > 0) {
        ZELT_LOG_INFO("カード一覧構築対象：ユーザーデータ");
        return {data.CardDataList().begin(), data.CardDataList().end()};
    }
    Engine::Log::Warning(
        "<color=yellow>カード一覧構築対象：セーブデータのカード枚数が0のため、ダミーのカード一覧構築</color>");
    return CreateDataListSimple(k_dummyCardCount);
}

Engine::Task<> DeckBuilder::Build(BattleActionContext& context, Engine::CancellationToken /*ct*/) {
    ZELT_LOG_INFO("<color=yellow>DeckBuilder > 山札構築開始</color>");
    auto* make = context.GetAction<CardMakeAction>();
    if (!make) {
        Engine::Log::Error("<color=red>DeckBuilder > カード生成アクションが登録されていません</color>");
        co_return;
    }
    // The slot is read at build time and wins over the deck given directly. If the chosen one is
    // null, the dummy list is used. The raw pointer relies on its owner to keep the deck alive
    // through the loop.
    DeckParameter* deck = m_slot ? m_slot->Data().get() : m_deck.get();
    // Cards are made in list order, so the order chosen above is the order in which they are
    // handed to the draw pile.
    for (auto& card : BuildCardData(deck)) make->MakeToDeck(card);
    ZELT_LOG_INFO("<color=yellow>DeckBuilder > 山札構築完了</color>");
}

}  // namespace Zelt::App::Battle::ContextBuilder
