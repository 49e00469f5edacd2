#pragma once
// A combatant as cards, health and views see it.

#include <string>

#include "battle/tokens/StatusAffects.h"

namespace Zelt::App::Battle {

class Health;

class IManageable {
public:
    virtual ~IManageable() = default;
    virtual const std::string& Guid() const = 0;
};

class IToken : public IManageable, public StatusAffects::IAffectableValue {
public:
    virtual Battle::Health& Health() = 0;
    virtual IStatusAffect& StatusAffect() = 0;
};

}  // namespace Zelt::App::Battle
