/*
 * Setup scans the node's subtree into a table of names and handles, and the lookups search that
 * table in order. Because it holds handles, a director destroyed later is left out of the list and
 * reported as not found, although its entry remains. A director added or renamed after Setup is
 * not picked up until Setup runs again.
 */
#include "core/timeline/ClipDirectorSelector.h"

#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App {

using namespace Zelt::Engine;

void ClipDirectorSelector::Setup() {
    Table table;
    for (ClipDirector* director : GetNode().GetComponentsInChildren<ClipDirector>(IncludeInactive::Yes)) {
        const std::string& name = director->GetNode().Name();
        for (const auto& entry : table) {
            if (entry.first == name)
                throw DuplicateKeyError("An item with the same key has already been added. Key: " + name);
        }
        table.emplace_back(name, Handle<ClipDirector>(director));
    }
    // Assigned only after the whole scan, so a throw on a duplicate name leaves the member
    // untouched.
    m_clipDirectorTable = std::move(table);
}

std::vector<ClipDirector*> ClipDirectorSelector::GetClipDirectors() const {
    if (!m_clipDirectorTable) throw InvalidOperationError("ClipDirectorSelector.Setup has not run.");
    std::vector<ClipDirector*> directors;
    for (const auto& [name, director] : *m_clipDirectorTable) {
        if (ClipDirector* d = director.Get()) directors.push_back(d);
    }
    return directors;
}

bool ClipDirectorSelector::TryGetClipDirector(const std::string& name, ClipDirector*& director) const {
    director = nullptr;
    if (!m_clipDirectorTable) return false;
    for (const auto& [key, handle] : *m_clipDirectorTable) {
        if (key == name) {
            director = handle.Get();
            return director != nullptr;
        }
    }
    return false;
}

}  // namespace Zelt::App
