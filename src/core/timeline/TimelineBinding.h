#pragma once
// TimelineBinding: how a timeline's object references are restored when the timeline is loaded into a
// scene. The loaders read it as the timeline's companion asset (the timeline's key followed by "[]").

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/scene/Component.h"

namespace ZeltKit {

// One track's entries, one per clip.
class ExposedPropertiesBinding {
public:
    ExposedPropertiesBinding() = default;
    explicit ExposedPropertiesBinding(std::vector<std::string> clipParents) : m_clipParents(std::move(clipParents)) {}

    std::vector<std::string> m_clipParents;

    ZELT_JSON_FIELDS(ExposedPropertiesBinding, ZELT_NO_BASE, m_clipParents)
};

class TimelineBinding {
public:
    // Keys as the fields are named; broken JSON: FormatError.
    static TimelineBinding FromJson(std::string_view text);
    // The key of the binding that belongs to a timeline's key.
    static std::string CompanionKey(std::string_view timelineKey) { return std::string(timelineKey) + "[]"; }

    std::vector<std::string> m_sceneObjectPaths;
    std::vector<ExposedPropertiesBinding> m_properties;
    std::vector<ExposedPropertiesBinding> m_cameraProperties;

    ZELT_JSON_FIELDS(TimelineBinding, ZELT_NO_BASE, m_sceneObjectPaths, m_properties, m_cameraProperties)
};

// The editor tool that writes a TimelineBinding reads this flag; nothing does at run time.
class TimelineBindingSaver : public Zelt::Engine::Component {
public:
    // Paths below the base object (true) or object names (false).
    bool m_isPathReference = true;
};

}  // namespace ZeltKit
