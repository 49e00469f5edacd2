#pragma once
// The field's row of enemy slots: who is alive and where, the killed list with the battle's kill
// count, and tasks run over every living enemy at once or over one drawn at random.

#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/tokens/Enemy.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/runtime/Random.h"
#include "engine/task/Task.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::Battle::TokenOperator {

class EnemyGroup : public Engine::ReactiveCollection<EnemyPtr> {
public:
    using EnemyFilter = std::function<bool(const Enemy&)>;

    // The alive enemies in slot order; alive-ness is read as the walk reaches each slot.
    class AliveRange {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = EnemyPtr;
            using difference_type = std::ptrdiff_t;
            using pointer = const EnemyPtr*;
            using reference = const EnemyPtr&;

            iterator() = default;
            iterator(const EnemyGroup* group, int index) : m_group(group), m_index(index) { Skip(); }
            reference operator*() const { return (*m_group)[m_index]; }
            pointer operator->() const { return &(*m_group)[m_index]; }
            iterator& operator++() {
                ++m_index;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const { return m_index == other.m_index; }

        private:
            void Skip() {
                while (m_index < m_group->Count() && !IsAlive((*m_group)[m_index])) ++m_index;
            }
            const EnemyGroup* m_group = nullptr;
            int m_index = 0;
        };

        explicit AliveRange(const EnemyGroup& group) : m_group(&group) {}
        iterator begin() const { return iterator(m_group, 0); }
        iterator end() const { return iterator(m_group, m_group->Count()); }

    private:
        const EnemyGroup* m_group;
    };

    // groupSize empty slots; the context passes the field length.
    EnemyGroup(int groupSize, Engine::IGameRandom* random = nullptr);

    static bool IsAlive(const EnemyPtr& enemy) { return enemy && !enemy->IsDead(); }

    AliveRange AliveEnemies() const { return AliveRange(*this); }
    int AliveEnemyCount() const;
    // The alive enemies in slot order, then the killed ones in kill order.
    std::vector<EnemyPtr> AllEnemies() const;
    const Engine::ReactiveCollection<EnemyPtr>& KillEnemies() const { return m_killEnemies; }
    bool AnyKillEnemy = false;
    int TotalKillCount() const;

    bool FindIndex(std::string_view guid, int& index) const;
    std::pair<int, int> GetAliveEnemyMinMaxSpawnIndex() const;
    bool TryGetRandomAliveEnemy(EnemyPtr& enemy) const;
    bool TryGetRandomAliveEnemy(const EnemyFilter& filter, EnemyPtr& enemy) const;

    // Lists an enemy as killed, once however often it is called.
    void AddKillEnemy(EnemyPtr enemy);
    // Lists the dead enemies still in their slots: a hit that kills waits a moment before the
    // enemy's defeat step lists it, and a battle won meanwhile counts the kill already.
    void AddDeadEnemiesToKills();
    void ForceKillEnemy() { AnyKillEnemy = true; }
    // Empties the enemy's slot when it still holds it.
    void Remove(const Enemy& enemy);
    void Remove(const EnemyPtr& enemy) {
        if (enemy) Remove(*enemy);
    }

    // Starts task(enemy, args...) for every alive enemy in slot order, then waits for all of them.
    template <class Fn, class... Args>
    Engine::Task<> AllAliveEnemyTask(Fn task, Args... args) {
        if (AliveEnemyCount() == 0) co_return;
        m_enemiesTask.clear();
        for (const EnemyPtr& enemy : AliveEnemies()) m_enemiesTask.push_back(task(*enemy, args...));
        std::vector<Engine::Task<>> tasks;
        tasks.swap(m_enemiesTask);
        auto all = Engine::WhenAll(std::move(tasks));
        co_await all;
    }

    // Runs task(enemy, args...) for one alive enemy that passes the filter (none: any), drawn at
    // random; nothing when none qualifies.
    template <class Fn, class... Args>
    Engine::Task<> RandomAliveEnemyTask(Fn task, EnemyFilter filter, Args... args) {
        EnemyPtr enemy;
        if (!TryGetRandomAliveEnemy(filter, enemy)) co_return;
        auto run = task(*enemy, args...);
        co_await run;
    }

    // The generator of random picks (the battle's, set by the context).
    void SetRandom(Engine::IGameRandom* random) { m_random = random; }

private:
    Engine::ReactiveCollection<EnemyPtr> m_killEnemies;
    // The first listeners of every slot change: they count it for the end check before anyone else
    // hears of it.
    std::array<Engine::Subscription, 5> m_stampWatches;
    std::vector<Engine::Task<>> m_enemiesTask;
    Engine::IGameRandom* m_random;
};

}  // namespace Zelt::App::Battle::TokenOperator
