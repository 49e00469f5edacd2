#pragma once
// Stand-in for the effect factory: the address of an effect of a group, empty for none.

#include <string>
#include <string_view>

namespace Zelt::App::Battle {

class EffectFactory {
public:
    static std::string GetEffectAddress(std::string_view groupId, int index) {
        return std::string(groupId) + "_" + std::to_string(index);
    }
};

}  // namespace Zelt::App::Battle
