#pragma once
// The save slots the progress code changes, created empty when the store has not loaded them (a
// board built in a tool or test before any load).

#include <memory>
#include <string_view>

#include "save/store/SaveDataIO.h"

namespace Zelt::App::Progress {

template <class T>
T& Slot(User::SaveDataIO<T>& io) {
    if (!io.Data()) io.SetData(std::make_shared<T>());
    return *io.Data();
}

}  // namespace Zelt::App::Progress

namespace Zelt::App::Commission {
// A whole decimal integer (no sign other than '-', nothing after it).
bool ParseDecimal(std::string_view text, int& value);
}  // namespace Zelt::App::Commission
