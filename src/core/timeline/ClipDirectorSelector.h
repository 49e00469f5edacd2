#pragma once
// ClipDirectorSelector: indexes the timeline directors below its node by their node's name, so that a
// scene can pick a timeline by name.

#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/ClipDirector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::App {

class ClipDirectorSelector : public Engine::Component {
public:
    // Collects the directors on this node and every descendant, inactive ones included. Two of one
    // name: DuplicateKeyError, and the previous table stays.
    void Setup();
    // In table order. Before Setup: InvalidOperationError.
    std::vector<Engine::ClipDirector*> GetClipDirectors() const;
    // Sets director to nullptr first; false before Setup or for an unknown name.
    bool TryGetClipDirector(const std::string& name, Engine::ClipDirector*& director) const;

private:
    // Kept in the order the directors were found.
    using Table = std::vector<std::pair<std::string, Engine::Handle<Engine::ClipDirector>>>;
    std::optional<Table> m_clipDirectorTable;
};

}  // namespace Zelt::App
