#pragma once
// The battle animation checker's rules without a scene: the lists its dropdowns offer (token timelines
// by key prefix, camera timelines), the marker entries a row registers on its camera request, which of
// them a marker or the no-marker fallback starts, and the presets of the checker's choices.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::Engine {
class Timeline;
}

namespace Zelt::App::DebugTools::AnimationCheck {

// Token timeline names: the empty entry, then each key that starts with one of the prefixes (the first
// that matches) with every "prefix/" and ".playable" removed, first occurrences kept.
std::vector<std::string> TokenTimelineNames(const std::vector<std::string>& catalogueKeys, const std::vector<std::string>& prefixList);
// Camera timeline names: the empty entry, then the keys under "BattleCameraDirectors/" ending ".prefab",
// with both parts removed, first occurrences kept.
std::vector<std::string> CameraTimelineNames(const std::vector<std::string>& catalogueKeys);
// The cameras whose enemy timelines start at one marker each, in entry order.
bool IsSerialNumberIndex(std::string_view assetAddress);

// One model of a row: a model may be missing, may lack a token timeline view or a target-group view.
struct RowModel {
    bool hasModel = false;
    bool hasTimelineView = false;
    bool hasTargetGroupView = false;
    std::string timelineName;
};

enum class EventKind { Check, Defeat };
struct MarkerEntry {
    int markerIndex = 0;
    EventKind kind = EventKind::Check;
    int model = 0;  // 0 the partner, i + 1 the i-th enemy entry
    std::string timelineName;
    float delay = 0.0f;
};
struct TargetEntry {
    bool hasModel = false;
    bool hasTimeline = false;
    bool isEnemy = false;
    int model = 0;
};
struct RowRequest {
    std::vector<TargetEntry> targets;
    std::vector<MarkerEntry> events;
};
// The row's targets and marker entries for its camera.
RowRequest BuildRowRequest(const std::string& cameraName, const RowModel& partner, const std::vector<RowModel>& enemies,
                           bool defeatOption);

// The target groups an entry joins: living models always, targets with a timeline, enemies.
struct GroupMembership {
    bool alive = false, targets = false, enemies = false;
};
GroupMembership TargetGroups(const TargetEntry& target, bool hasTargetGroupView);

// The check events a marker of that index starts (never a defeat event), in request order.
std::vector<const MarkerEntry*> EventsForMarker(const RowRequest& request, int markerIndex);
// The markers of the timeline's own row and of its output tracks.
std::size_t MarkerCount(const Engine::Timeline& timeline);
// Without any marker every check event starts at once.
bool HasNoMarkers(const Engine::Timeline& timeline);
std::vector<const MarkerEntry*> EventsWithoutMarkers(const RowRequest& request);

// The checker's choices and their presets (kept in memory while the program runs).
struct Choices {
    std::vector<std::string> modelNames;  // per model slot
    struct Row {
        std::string cameraName, partnerTimelineName;
        std::vector<std::string> enemyTimelineNames;
    };
    std::vector<Row> rows;
};
struct Preset {
    std::string key;
    Choices choices;
};
class PresetStore {
public:
    // Refused (with its warning) without any model or any camera chosen; else the next number as key.
    bool Save(const Choices& current);
    // The preset whose key is the text; the choices whose option still exists are taken, the others
    // stay as they were. False when no preset has that key (or the text is empty).
    bool Load(const std::string& key, Choices& current, const std::vector<std::string>& modelOptions,
              const std::vector<std::string>& cameraOptions, const std::vector<std::string>& timelineOptions) const;
    // The preset dropdown: the empty entry, then each key.
    std::vector<std::string> DropdownOptions() const;
    const std::vector<Preset>& Presets() const { return m_presets; }

private:
    std::vector<Preset> m_presets;
};

}  // namespace Zelt::App::DebugTools::AnimationCheck
