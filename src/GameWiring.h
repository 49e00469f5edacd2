#pragma once
// Everything the game installs before its boot scene runs: the scenes, the services behind the boot's
// and the shell's hooks, the tutorials, the in-run menu, the settings and the sound entry points.

#include <filesystem>

namespace Zelt::App {

struct GameWiringOptions {
    // A run without a player: no tutorials, a failed start-up quits at once, the sound is recorded.
    bool headless = false;
    // The built game files ("Input/actions.json" among them).
    std::filesystem::path assetsRoot;
};

void InstallGame(const GameWiringOptions& options);

}  // namespace Zelt::App
