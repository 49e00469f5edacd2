#pragma once
// UiSystem: hangs the UI work on the frame loop: pointer dispatch in the UI-events step, layout rebuilds in
// the layout step.

namespace Zelt::Engine::Ui {

class UiSystem {
public:
    // Installs the hooks once, replacing earlier ones; they go with FrameLoop::Reset() or Uninstall().
    static void Install();
    static void Uninstall();
    // For tests: uninstalls, forgets the selection, hover and pointer state.
    static void Reset();
};

}  // namespace Zelt::Engine::Ui
