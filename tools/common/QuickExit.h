#pragma once

#include <cstdlib>

// A profile-counting build writes its counters from an exit hook that std::_Exit skips. Only that build
// links the dump in (it asks the linker for it); everywhere else the weak reference stays null. One
// source for both keeps a caller's code the same in the counting and the optimised build.
extern "C" void __gcov_dump(void) __attribute__((weak));

namespace Zelt::Tools {

// Leaves at once, without tearing the process's objects down.
[[noreturn]] inline void QuickExit(int code) {
    if (__gcov_dump) __gcov_dump();
    std::_Exit(code);
}

}  // namespace Zelt::Tools
