#pragma once
// The answer of an input handler and the outcome of an input layer's wait.

#include <cstdint>

namespace Zelt::App::Battle::InputLayer {

enum class InputResultStatus : std::int32_t { Invalid = 0, Wait = 1, Completed = 2, Canceled = 3, Retry = 4, Skip = 5 };

}  // namespace Zelt::App::Battle::InputLayer

namespace Zelt::App::Battle {
using InputLayer::InputResultStatus;
}  // namespace Zelt::App::Battle
