#pragma once
// The engine's float math in one include.

#include "engine/runtime/MathBounds.h"
#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathFunctions.h"
#include "engine/runtime/MathMatrix4.h"
#include "engine/runtime/MathQuaternion.h"
#include "engine/runtime/MathVector.h"
