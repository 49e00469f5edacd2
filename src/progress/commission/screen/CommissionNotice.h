#pragma once
// The commission board's clear notice on screen: the board itself shows nothing, so the game gives it
// the toast.

namespace Zelt::App::Commission {

// Every later clear of the board shows its notice as a toast with its sound.
void InstallCommissionNotice();

}  // namespace Zelt::App::Commission
