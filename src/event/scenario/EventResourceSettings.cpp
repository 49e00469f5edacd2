/*
 * Reads the stage's settings from JSON text and finds their entries by name. Parse fills the
 * lists, and each getter hands its own list and table to Find, which builds the table on the first
 * lookup and from then on only searches it. The tables hold the addresses of list entries, so a
 * list must not change while its table exists.
 */
#include "event/scenario/EventResourceSettings.h"

#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Event {

std::optional<EventResourceSettings> EventResourceSettings::Parse(std::string_view text, std::string& error) {
    error.clear();
    auto settings = Engine::Json::FromJson<EventResourceSettings>(text, [&error](const Engine::Json::ReadError& e) {
        // Only the first reported error is kept, with its path in front when it has one.
        if (error.empty()) error = (e.path.empty() ? std::string() : e.path + ": ") + e.message;
    });
    if (!error.empty()) return std::nullopt;
    return settings;
}

template <class T>
const T* EventResourceSettings::Find(const std::vector<T>& list, Table<T>& table, const std::string& name,
                                     std::string_view kind) {
    if (!table) {
        // Filled aside and moved in when complete: a repeated name throws while the table is still
        // unset, so the next lookup builds, and throws, again.
        std::map<std::string, const T*, std::less<>> built;
        for (const auto& entry : list)
            if (!built.emplace(entry.Name(), &entry).second)
                throw Engine::DuplicateKeyError("The event stage settings list the " + std::string(kind) + " \"" +
                                                entry.Name() + "\" twice");
        table = std::move(built);
    }
    auto it = table->find(name);
    return it == table->end() ? nullptr : it->second;
}

const CharacterData* EventResourceSettings::GetCharacterData(const std::string& name) const {
    return Find(m_characterData, m_characterDataTable, name, "character");
}
const EventResourceData* EventResourceSettings::GetBackgroundData(const std::string& name) const {
    return Find(m_backgroundData, m_backgroundDataTable, name, "background");
}
const EventResourceData* EventResourceSettings::GetIconData(const std::string& name) const {
    return Find(m_iconData, m_iconDataTable, name, "icon");
}
const EventResourceData* EventResourceSettings::GetEventBackground2dData(const std::string& name) const {
    return Find(m_eventBackground2dData, m_eventBackgroundDataTable, name, "2D background");
}

// Pointers from earlier lookups outlive this, as they point to list entries.
void EventResourceSettings::ReleaseTable() const {
    m_characterDataTable.reset();
    m_backgroundDataTable.reset();
    m_iconDataTable.reset();
    m_eventBackgroundDataTable.reset();
}

}  // namespace Zelt::App::Event
