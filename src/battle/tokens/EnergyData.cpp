/*
 * Changes a coin total by a signed amount, holding it between 0 and INT32_MAX, and logs the
 * change.
 */
#include "battle/tokens/EnergyData.h"

#include <cstdint>

#include "engine/runtime/Log.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle {

int Money::Take(int coin) {
    const long long old = m_totalCoin.Value();
    const long long sum = old + coin;
    const int now = static_cast<int>(sum < 0 ? 0 : (sum > INT32_MAX ? INT32_MAX : sum));
    m_totalCoin.SetValue(now);
    ZELT_LOG_INFO(Engine::Format("TakeCoin : {0} -> {1}({2})", static_cast<int>(old), now, coin));
    // With 30 coins, Take(-50) leaves 0 and returns 30, since only 30 could go.
    if (sum < 0) return static_cast<int>(old);
    if (coin == INT32_MIN) return INT32_MAX;
    return coin < 0 ? -coin : coin;
}

}  // namespace Zelt::App::Battle
