/*
 * Keeps enemies in a fixed number of slots, where null means empty, and records kills in a
 * separate list. The alive queries walk the slots in order and pass over empty or dead ones, so a
 * dead enemy can stay in its slot until Remove clears it. Listing a kill and emptying its slot are
 * independent steps. Slot changes bump the shared battle state stamp through subscriptions made in
 * the constructor.
 */
#include "battle/tokens/EnemyGroup.h"

#include "battle/tokens/BattleStateStamp.h"

namespace Zelt::App::Battle::TokenOperator {

EnemyGroup::EnemyGroup(int groupSize, Engine::IGameRandom* random)
    : Engine::ReactiveCollection<EnemyPtr>(std::vector<EnemyPtr>(static_cast<std::size_t>(groupSize < 0 ? 0 : groupSize))),
      m_random(random) {
    m_stampWatches = {ObserveAdd().Subscribe([](const auto&) { BattleStateStamp::Bump(); }),
                      ObserveRemove().Subscribe([](const auto&) { BattleStateStamp::Bump(); }),
                      ObserveMove().Subscribe([](const auto&) { BattleStateStamp::Bump(); }),
                      ObserveReplace().Subscribe([](const auto&) { BattleStateStamp::Bump(); }),
                      ObserveReset().Subscribe([](const auto&) { BattleStateStamp::Bump(); })};
}

int EnemyGroup::AliveEnemyCount() const {
    int count = 0;
    for (const EnemyPtr& enemy : *this) {
        if (IsAlive(enemy)) ++count;
    }
    return count;
}

std::vector<EnemyPtr> EnemyGroup::AllEnemies() const {
    std::vector<EnemyPtr> all;
    for (const EnemyPtr& enemy : AliveEnemies()) all.push_back(enemy);
    // A dead enemy that is still in its slot but not yet listed as killed appears in neither part.
    for (const EnemyPtr& enemy : m_killEnemies) all.push_back(enemy);
    return all;
}

int EnemyGroup::TotalKillCount() const {
    const int count = m_killEnemies.Count();
    // A kill that only the flag records (a rebuilt cleared battle) still counts as one.
    if (count <= 1 && AnyKillEnemy) return 1;
    return count;
}

bool EnemyGroup::FindIndex(std::string_view guid, int& index) const {
    for (int i = 0; i < Count(); ++i) {
        const EnemyPtr& enemy = (*this)[i];
        if (enemy && enemy->Guid() == guid) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

// Returns the spawn indexes of the first and last living enemy in slot order without comparing the
// numbers, so they are a minimum and maximum only while spawn indexes rise with the slots. No one
// alive gives {0, 0}, the same pair as a lone enemy with spawn index 0.
std::pair<int, int> EnemyGroup::GetAliveEnemyMinMaxSpawnIndex() const {
    const EnemyPtr* first = nullptr;
    const EnemyPtr* last = nullptr;
    for (const EnemyPtr& enemy : AliveEnemies()) {
        if (!first) first = &enemy;
        last = &enemy;
    }
    if (!first) return {0, 0};
    return {(*first)->SpawnIndex(), (*last)->SpawnIndex()};
}

bool EnemyGroup::TryGetRandomAliveEnemy(EnemyPtr& enemy) const { return TryGetRandomAliveEnemy(EnemyFilter{}, enemy); }

bool EnemyGroup::TryGetRandomAliveEnemy(const EnemyFilter& filter, EnemyPtr& enemy) const {
    // At most one entry per slot, so no allocation beyond the field's few slots.
    EnemyPtr candidates[8];
    std::vector<EnemyPtr> more;
    int count = 0;
    for (const EnemyPtr& alive : AliveEnemies()) {
        if (filter && !filter(*alive)) continue;
        if (count < 8) {
            candidates[count] = alive;
        } else {
            more.push_back(alive);
        }
        ++count;
    }
    if (count == 0) {
        enemy = nullptr;
        return false;
    }
    // Reached only with at least one candidate, so a failed pick draws no number from the
    // generator.
    Engine::IGameRandom& random = m_random ? *m_random : Engine::Random::Stream(Engine::RandomStream::BattleAi);
    const int index = random.Range(0, count);
    // With 10 candidates, a draw of 9 reads more[1].
    enemy = index < 8 ? candidates[index] : more[static_cast<std::size_t>(index - 8)];
    return true;
}

void EnemyGroup::AddKillEnemy(EnemyPtr enemy) {
    AnyKillEnemy = true;
    // The win may list an enemy before its own defeat step does: each kill is listed once.
    for (const EnemyPtr& killed : m_killEnemies)
        if (killed.get() == enemy.get()) return;
    m_killEnemies.Add(std::move(enemy));
}

void EnemyGroup::AddDeadEnemiesToKills() {
    for (int i = 0; i < Count(); ++i) {
        const EnemyPtr& enemy = (*this)[i];
        if (enemy && enemy->IsDead()) AddKillEnemy(enemy);
    }
}

void EnemyGroup::Remove(const Enemy& enemy) {
    int index = -1;
    // Nulling the slot rather than erasing it keeps the other enemies' indexes unchanged.
    if (FindIndex(enemy.Guid(), index)) Set(index, nullptr);
}

}  // namespace Zelt::App::Battle::TokenOperator
