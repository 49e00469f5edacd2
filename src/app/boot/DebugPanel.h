#pragma once
// The debug console's system panel as the boot sees it: builders register here and the console (once
// it exists) runs them to lay out its panel. Registering shows nothing by itself.

#include <functional>
#include <string>
#include <vector>

namespace Zelt::App {

// What a system panel offers to a builder.
class IDebugPanelBuilder {
public:
    virtual ~IDebugPanelBuilder() = default;
    virtual void BeginVerticalGroup(const std::string& title) = 0;
    virtual void EndGroup() = 0;
    virtual void AddToggle(const std::string& label, std::function<bool()> get, std::function<void(bool)> set) = 0;
    virtual void AddButton(const std::string& label, std::function<void()> onClick) = 0;
};

class DebugCanvasManager {
public:
    using PanelBuilder = std::function<void(IDebugPanelBuilder&)>;
    static void AddSystemPanelMenu(PanelBuilder builder);
    // Runs every registered builder on a panel, in registration order.
    static void BuildSystemPanel(IDebugPanelBuilder& panel);
    static std::size_t SystemPanelMenuCount();
    static void Reset();

private:
    static std::vector<PanelBuilder>& Builders();
};

}  // namespace Zelt::App
