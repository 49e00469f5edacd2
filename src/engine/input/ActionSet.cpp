/*
 * Loads input action maps from JSON and keeps maps and actions findable by unique name.
 * LoadFileUnder confines a relative path to an asset root and passes it to LoadFile, which reads
 * with a size cap and hands the text to FromJson. Structural mistakes, such as a missing name or a
 * duplicate action, throw AssetLoadError and abandon the whole set, while a bad binding path or
 * unknown composite costs only that binding. A map is registered with InputSystem while enabled,
 * and its actions are told when that changes.
 */
#include "engine/input/ActionSet.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/data/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

using nlohmann::json;

// The returned reference points into the parsed document, which must stay alive while it is used;
// FromJson holds the root for its whole run.
const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw AssetLoadError("ActionSet: " + where + " has no \"" + key + "\".");
    return *it;
}

// An empty string is refused like a wrong type, so maps, actions and composites cannot end up with
// blank names.
std::string Text(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_string() || value.get<std::string>().empty()) {
        throw AssetLoadError("ActionSet: \"" + std::string(key) + "\" of " + where +
                             " is not a non-empty string.");
    }
    return value.get<std::string>();
}

const json& Array(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_array())
        throw AssetLoadError("ActionSet: \"" + std::string(key) + "\" of " + where + " is not a list.");
    return value;
}

// Needs text on both sides of the first slash. "a/b" passes; "/b" fails because the slash is at 0,
// and "a/" because 1 + 1 is not below its size of 2. Later slashes are not examined, so "a/b/c"
// passes too.
bool ValidPath(const std::string& path) {
    auto slash = path.find('/');
    return slash != std::string::npos && slash > 0 && slash + 1 < path.size();
}

// False (after a warning) when the binding cannot be used.
bool ReadBinding(const json& entry, const std::string& where, InputBinding& binding) {
    if (!entry.is_object()) throw AssetLoadError("ActionSet: a binding of " + where + " is not an object.");
    // A path takes precedence: when an entry has both "path" and "composite", the composite is not
    // looked at.
    if (auto path = entry.find("path"); path != entry.end()) {
        if (!path->is_string() || !ValidPath(path->get<std::string>())) {
            Log::Warning("ActionSet: " + where + " has a binding with a bad path; it is skipped.");
            return false;
        }
        binding.path = path->get<std::string>();
        return true;
    }
    binding.composite = Text(entry, "composite", "a binding of " + where);
    binding.instance = InputSystem::CreateComposite(binding.composite);
    if (!binding.instance) {
        Log::Warning("ActionSet: " + where + " uses the unknown composite '" + binding.composite +
                     "'; the binding is skipped.");
        // binding.composite is already filled at this point, so the caller must drop the binding
        // on false, as FromJson does.
        return false;
    }
    const std::string compositeWhere = where + " (" + binding.composite + ")";
    if (auto parameters = entry.find("parameters"); parameters != entry.end() && parameters->is_object()) {
        for (const auto& [name, value] : parameters->items()) {
            if (!binding.instance->SetParameter(name, value)) {
                Log::Warning("ActionSet: " + compositeWhere + " has no parameter '" + name +
                             "' taking that value; it is ignored.");
            }
        }
    }
    const auto partNames = binding.instance->PartNames();
    // One list for each part the composite declares, sized up front: parts the entry leaves out
    // keep an empty list, and the indexing below has a slot for each part.
    binding.partPaths.assign(partNames.size(), {});
    // Part numbers start at 1 because 0 means an unknown part. Three parts get numbers 1, 2 and 3,
    // and their paths go to indexes 0, 1 and 2. Each declared part is assigned, whether or not the
    // entry gives it a path.
    for (std::size_t i = 0; i < partNames.size(); ++i) binding.instance->AssignPart(static_cast<int>(i) + 1);
    const json& parts = Member(entry, "parts", "a binding of " + where);
    if (!parts.is_object())
        throw AssetLoadError("ActionSet: the parts of " + compositeWhere + " are not an object.");
    for (const auto& [name, value] : parts.items()) {
        const int number = binding.instance->PartNumber(name);
        if (number == 0) {
            Log::Warning("ActionSet: " + compositeWhere + " has no part '" + name + "'; it is ignored.");
            continue;
        }
        std::vector<std::string> paths;
        // A single string counts as a list of one. List items that are not strings, and values of
        // other types, add no path.
        if (value.is_string())
            paths.push_back(value.get<std::string>());
        else if (value.is_array())
            for (const auto& p : value) {
                if (p.is_string()) paths.push_back(p.get<std::string>());
            }
        for (const std::string& path : paths) {
            if (ValidPath(path))
                binding.partPaths[static_cast<std::size_t>(number - 1)].push_back(path);
            else
                Log::Warning("ActionSet: " + compositeWhere + " part '" + name +
                             "' has a bad path; it is ignored.");
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<ActionSet> ActionSet::FromJson(std::string_view text) {
    std::string error;
    auto root = Json::Parse(text, error);
    if (!root) throw AssetLoadError("ActionSet: the text is not JSON: " + error);
    if (!root->is_object()) throw AssetLoadError("ActionSet: the root is not an object.");
    auto set = std::make_shared<ActionSet>();
    for (const json& mapEntry : Array(*root, "maps", "the root")) {
        if (!mapEntry.is_object()) throw AssetLoadError("ActionSet: a map is not an object.");
        const std::string mapName = Text(mapEntry, "name", "a map");
        // Tested before AddMap, whose DuplicateKeyError would otherwise reach the caller in place
        // of an AssetLoadError.
        if (set->FindMap(mapName))
            throw AssetLoadError("ActionSet: the map '" + mapName + "' appears twice.");
        ActionMap& map = set->AddMap(mapName);
        for (const json& actionEntry : Array(mapEntry, "actions", "map '" + mapName + "'")) {
            if (!actionEntry.is_object())
                throw AssetLoadError("ActionSet: an action of '" + mapName + "' is not an object.");
            const std::string actionName = Text(actionEntry, "name", "an action of '" + mapName + "'");
            const std::string where = "'" + mapName + "/" + actionName + "'";
            InputActionKind kind{};
            // An unknown kind rejects the whole set, unlike an unknown composite, because the
            // action cannot be created without one.
            if (!TryParseEnum(Text(actionEntry, "kind", where), kind, {})) {
                throw AssetLoadError("ActionSet: " + where + " has an unknown kind.");
            }
            if (map.FindAction(actionName)) throw AssetLoadError("ActionSet: " + where + " appears twice.");
            InputAction& action = map.AddAction(actionName, kind);
            auto bindings = actionEntry.find("bindings");
            // Bindings are optional; the action has been added already and stays in the map
            // without any.
            if (bindings == actionEntry.end()) continue;
            if (!bindings->is_array())
                throw AssetLoadError("ActionSet: the bindings of " + where + " are not a list.");
            for (const json& bindingEntry : *bindings) {
                InputBinding binding;
                // A skipped binding leaves the action in place with the bindings that could be
                // read.
                if (ReadBinding(bindingEntry, where, binding)) action.AddBinding(std::move(binding));
            }
        }
    }
    return set;
}

std::shared_ptr<ActionSet> ActionSet::LoadFile(const std::string& path) {
    return FromJson(ReadFileCapped(path, kMaxFileBytes, "ActionSet:"));
}

// Checks the path twice: first as written, then after resolving it on disk, since a symbolic link
// inside the root can lead elsewhere without any ".." in the text.
std::shared_ptr<ActionSet> ActionSet::LoadFileUnder(const std::filesystem::path& root, std::string_view relative) {
    namespace fs = std::filesystem;
    const fs::path part{std::string(relative)};
    auto refuse = [&](const char* why) {
        return AssetLoadError("ActionSet: '" + LogEscape(relative) + "' " + why + ".");
    };
    // Joining an absolute path to the base would replace the base altogether. On Windows a root
    // name alone, as in "C:file", can do the same without the path being absolute.
    if (relative.empty() || part.is_absolute() || part.has_root_name()) throw refuse("is not a relative path");
    // Any ".." is refused, even in "a/../b", which would stay inside the root.
    for (const auto& segment : part)
        if (segment == "..") throw refuse("climbs out of the assets");
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root), ec);
    // Skipped after a failure of the first call, because a successful second one would clear ec
    // and hide it. weakly_canonical accepts a missing tail, so a file that does not exist is left
    // for LoadFile to deal with.
    const fs::path full = ec ? fs::path() : fs::weakly_canonical(base / part, ec);
    if (ec) throw refuse("cannot be resolved");
    auto b = base.begin();
    auto f = full.begin();
    // Compares whole path components, not characters. With the base /data/assets, the path
    // /data/assets-old/x shares the text prefix but differs at the component "assets-old" and is
    // refused.
    for (; b != base.end(); ++b, ++f) {
        // A base ending in a separator iterates with an empty last component, which has no
        // counterpart in the full path and would make each file look outside.
        if (b->empty() && std::next(b) == base.end()) break;  // trailing separator
        if (f == full.end() || *b != *f) throw refuse("leads outside the assets");
    }
    // Opens the resolved path that was just compared, not the spelling that was passed in.
    return LoadFile(full.string());
}

ActionMap* ActionSet::FindMap(std::string_view name) const {
    for (const auto& map : m_maps) {
        if (map->Name() == name) return map.get();
    }
    return nullptr;
}

ActionMap& ActionSet::AddMap(std::string name) {
    if (FindMap(name)) throw DuplicateKeyError("ActionSet: a map named '" + name + "' exists.");
    // Each map is a heap object of its own, so references returned earlier stay valid when the
    // vector grows; FromJson relies on one while it adds actions.
    m_maps.push_back(std::make_unique<ActionMap>(*this, std::move(name)));
    return *m_maps.back();
}

// ---- ActionMap ----

ActionMap::~ActionMap() {
    // Takes a map destroyed while enabled out of InputSystem. The actions get no OnMapDisabled
    // call on this route.
    if (m_enabled) InputSystem::RemoveEnabledMap(*this);
}

InputAction* ActionMap::FindAction(std::string_view name) const {
    for (const auto& action : m_actions) {
        if (action->Name() == name) return action.get();
    }
    return nullptr;
}

InputAction& ActionMap::AddAction(std::string name, InputActionKind kind) {
    // Names need to be unique only within their map; another map may use the same action name.
    if (FindAction(name))
        throw DuplicateKeyError("ActionMap '" + m_name + "': an action named '" + name + "' exists.");
    m_actions.push_back(std::make_unique<InputAction>(*this, std::move(name), kind));
    return *m_actions.back();
}

void ActionMap::Enable() {
    if (m_enabled) return;
    // Set before the calls below, so an Enable made from within them returns at once. Calls are
    // not counted: one Disable undoes any number of Enables.
    m_enabled = true;
    InputSystem::AddEnabledMap(*this);
    for (const auto& action : m_actions) action->OnMapEnabled();
}

void ActionMap::Disable() {
    if (!m_enabled) return;
    m_enabled = false;
    // The map leaves InputSystem before its actions hear of it, so OnMapDisabled runs with the map
    // already deregistered and its flag false.
    InputSystem::RemoveEnabledMap(*this);
    for (const auto& action : m_actions) action->OnMapDisabled();
}

}  // namespace Zelt::Engine
