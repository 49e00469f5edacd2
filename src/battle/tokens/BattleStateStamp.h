#pragma once
// A count of the changes that can decide a battle's end: a combatant's life, the field's slots, the
// card piles' contents and a card's playability. The end check keeps its answer while it stays.
// One count serves every battle on a thread: a change in one battle only makes the others ask again,
// so battles stay independent, and a battle on another thread never races on it.

#include <cstdint>

namespace Zelt::App::Battle {

class BattleStateStamp {
public:
    static std::uint64_t Current() { return s_value; }
    // Called before the change is announced, so that a listener asking sees it.
    static void Bump() { ++s_value; }

private:
    // Never 0, so that 0 can stand for no answer kept.
    static inline thread_local constinit std::uint64_t s_value = 1;
};

}  // namespace Zelt::App::Battle
