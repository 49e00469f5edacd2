#pragma once
// The sub-ability draw of a new charm from a given generator and style (the run's rules pass their own
// stream; CharmData::SubCharmAbilitiesRedraw, for tools and tests, the shared generator and the stored
// run's style).

#include <string>
#include <vector>

#include "engine/runtime/Random.h"

namespace Zelt::App::Save::Parameter {

// One ability per lottery group of the charm that has a pack of no style or of styleID.
std::vector<std::string> DrawSubCharmAbilityIDs(const std::string& charmID, const std::string& styleID,
                                                Engine::IGameRandom& random);

}  // namespace Zelt::App::Save::Parameter
