#pragma once
// Stand-in until the reaction scheduler lands.

namespace Zelt::App::Battle {

class TokenReactionScheduler {};

}  // namespace Zelt::App::Battle
