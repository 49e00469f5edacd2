#pragma once
// Action maps and the action set (the action asset read from JSON). A map's actions react to input only
// while it is enabled; any number of maps may be enabled at once.

#include <filesystem>
#include <memory>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace Zelt::Engine {

class ActionMap {
public:
    ActionMap(ActionSet& set, std::string name) : m_set(&set), m_name(std::move(name)) {}
    ~ActionMap();
    ActionMap(const ActionMap&) = delete;
    ActionMap& operator=(const ActionMap&) = delete;

    const std::string& Name() const { return m_name; }
    ActionSet& Set() const { return *m_set; }
    const std::vector<std::unique_ptr<InputAction>>& Actions() const { return m_actions; }
    // nullptr when absent.
    InputAction* FindAction(std::string_view name) const;
    InputAction& AddAction(std::string name, InputActionKind kind);

    // A control already actuated when the map is enabled counts only after it has returned to rest,
    // so a press that closes one screen never reaches the next.
    void Enable();
    // Cancels the actions in progress.
    void Disable();
    bool Enabled() const { return m_enabled; }

private:
    friend class InputSystem;
    ActionSet* m_set;
    std::string m_name;
    std::vector<std::unique_ptr<InputAction>> m_actions;
    bool m_enabled = false;
};

// The action asset: maps by name, in file order.
class ActionSet {
public:
    ActionSet() = default;
    ActionSet(const ActionSet&) = delete;
    ActionSet& operator=(const ActionSet&) = delete;

    // {"maps":[{"name","actions":[{"name","kind":"Button|Axis|Vector2","bindings":[{"path"} |
    //   {"composite","parts":{part: path | [paths]},"parameters":{…}}]}]}]}.
    // Malformed text or structure: AssetLoadError. An unknown composite, part, parameter or path segment
    // is logged as a warning and that binding (or parameter) skipped.
    static std::shared_ptr<ActionSet> FromJson(std::string_view text);
    // A file that cannot be read, a folder, or one past kMaxFileBytes: AssetLoadError.
    static std::shared_ptr<ActionSet> LoadFile(const std::string& path);
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    // root/relative read as an asset file: relative may not be absolute or climb with "..", and the
    // file (links followed) must stay under root; otherwise AssetLoadError.
    static std::shared_ptr<ActionSet> LoadFileUnder(const std::filesystem::path& root, std::string_view relative);

    const std::vector<std::unique_ptr<ActionMap>>& Maps() const { return m_maps; }
    ActionMap* FindMap(std::string_view name) const;
    ActionMap& AddMap(std::string name);

private:
    std::vector<std::unique_ptr<ActionMap>> m_maps;
};

}  // namespace Zelt::Engine
