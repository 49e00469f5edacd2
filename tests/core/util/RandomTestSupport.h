#pragma once
// Puts a test generator in place of the shared game generator for one test.

#include <gtest/gtest.h>

#include "engine/runtime/Random.h"
#include "engine/testkit/Doubles.h"

namespace ZeltKit::Testing {

template <class Generator>
class GameRandomScope {
public:
    GameRandomScope() { Zelt::Engine::Random::SetGame(&generator); }
    ~GameRandomScope() { Zelt::Engine::Random::SetGame(nullptr); }
    GameRandomScope(const GameRandomScope&) = delete;
    GameRandomScope& operator=(const GameRandomScope&) = delete;

    Generator generator;
};

using CountingScope = GameRandomScope<Zelt::Engine::Test::CountingRandom>;
using ScriptedScope = GameRandomScope<Zelt::Engine::Test::ScriptedRandom>;

}  // namespace ZeltKit::Testing
