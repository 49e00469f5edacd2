#pragma once
// Stand-in until the battle input lands: the outcome of an input handler.

#include <cstdint>

namespace Zelt::App::Battle {

enum class InputResultStatus : std::int32_t { Wait = 0, Completed = 1, Canceled = 2, Retry = 3, Skip = 4 };

}  // namespace Zelt::App::Battle
