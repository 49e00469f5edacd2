#include "master/records/Shop.h"

#include <algorithm>

#include "engine/runtime/Random.h"

namespace Zelt::App::Mst::Class {

std::int32_t Shop::DrawDiscountAllowance(Engine::IGameRandom& random) const {
    // A bound below 1 would turn the range around; the draw is still made so the stream stays the same.
    const std::int32_t bound = std::max<std::int32_t>(MaxDiscountNum(), 1);
    return random.Range(1, bound + 1);
}

}  // namespace Zelt::App::Mst::Class
