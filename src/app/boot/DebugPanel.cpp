#include "app/boot/DebugPanel.h"

namespace Zelt::App {

std::vector<DebugCanvasManager::PanelBuilder>& DebugCanvasManager::Builders() {
    static std::vector<PanelBuilder> builders;
    return builders;
}

void DebugCanvasManager::AddSystemPanelMenu(PanelBuilder builder) {
    if (builder) Builders().push_back(std::move(builder));
}

void DebugCanvasManager::BuildSystemPanel(IDebugPanelBuilder& panel) {
    // A copy: a builder may register another.
    auto builders = Builders();
    for (const auto& builder : builders) builder(panel);
}

std::size_t DebugCanvasManager::SystemPanelMenuCount() { return Builders().size(); }

void DebugCanvasManager::Reset() { Builders().clear(); }

}  // namespace Zelt::App
