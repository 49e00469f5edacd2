#pragma once
// The save records' master questions answered from the loaded master database. Every answer reads the
// database published at the time of the call; before the first load it answers like an empty master.

#include <memory>

#include "save/records/SaveMaster.h"

namespace Zelt::App::Save::Parameter {

std::shared_ptr<const ISaveMaster> MakeMstSaveMaster();

// Makes the save records read the master database (the default; for start-up code that wants to say
// so, or to undo a test's master).
void InstallMstSaveMaster();

}  // namespace Zelt::App::Save::Parameter
