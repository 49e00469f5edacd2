/*
 * Declares the record for one rumble pattern, with a float for each of two motors and a wait time,
 * and the table that finds it by ID.
 */
#pragma once
// Named gamepad rumble patterns.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// A field added here reaches the record through the macro below.
#define ZELT_MST_FIELDS_Vibration(F) \
    F(MstString, ID)                 \
    F(float, LeftMotor)              \
    F(float, RightMotor)             \
    F(float, WaitSec)

class Vibration {
    ZELT_MST_RECORD(Vibration, ZELT_MST_FIELDS_Vibration)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class VibrationTable final : public MasterTable<VibrationTable, Class::Vibration> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
