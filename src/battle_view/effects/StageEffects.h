#pragma once
// The effects an event's stage character may carry: the dissolve driven by its progress and the aura
// driven by its amount.

#include "battle_view/effects/AuraFog.h"
#include "battle_view/effects/DisintegrateEffect.h"
