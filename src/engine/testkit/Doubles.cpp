/*
 * Plays back scripted random results from one queue that ints and floats share, so values must be
 * pushed in the exact order the code under test draws them. A draw checks the type of the front
 * entry before removing it, so a draw that throws leaves the queue unchanged.
 */
#include "engine/testkit/Doubles.h"

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Test {

ScriptedRandom& ScriptedRandom::PushInt(int value) {
    m_queue.emplace_back(value);
    return *this;
}

ScriptedRandom& ScriptedRandom::PushFloat(float value) {
    m_queue.emplace_back(value);
    return *this;
}

// The bounds are ignored: a queued 50 comes back even for Range(0, 10).
int ScriptedRandom::Range(int, int) {
    if (m_queue.empty()) throw InvalidOperationError("ScriptedRandom: no result queued for Range(int, int).");
    auto* value = std::get_if<int>(&m_queue.front());
    if (!value) throw InvalidOperationError("ScriptedRandom: an int draw met a queued float.");
    int result = *value;
    m_queue.pop_front();
    return result;
}

// The queued float is the result itself, not a 0..1 fraction to be scaled into the bounds.
float ScriptedRandom::Range(float, float) { return Value(); }

float ScriptedRandom::Value() {
    if (m_queue.empty()) throw InvalidOperationError("ScriptedRandom: no result queued for a float draw.");
    auto* value = std::get_if<float>(&m_queue.front());
    if (!value) throw InvalidOperationError("ScriptedRandom: a float draw met a queued int.");
    float result = *value;
    m_queue.pop_front();
    return result;
}

}  // namespace Zelt::Engine::Test
