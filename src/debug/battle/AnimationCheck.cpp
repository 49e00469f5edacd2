/*
 * Turns catalogue keys and dropdown choices into plain lists that can be worked on without a
 * scene. BuildRowRequest gives each model a number, 0 for the partner and i + 1 for enemy i, and
 * this number ties a row's targets to its events. The other functions then sort the targets into
 * groups and filter the events by marker. PresetStore keeps whole copies of the choices, and a
 * load merges one back choice by choice, so it can take effect in part.
 */
#include "debug/battle/AnimationCheck.h"

#include <algorithm>

#include "engine/anim/Timeline.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::DebugTools::AnimationCheck {

namespace {

void RemoveAll(std::string& text, std::string_view part) {
    // An empty part is found at every position and erasing it removes nothing, so without this
    // test the loop would not end.
    if (part.empty()) return;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

void AddDistinct(std::vector<std::string>& list, std::string name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
}

constexpr std::string_view k_assetAddressPath = "BattleCameraDirectors/";
constexpr std::string_view k_assetAddressBack = ".prefab";
const std::vector<std::string> k_serialNumberIndexTargetCameras{"Timeline_bt_entry"};

bool Has(const std::vector<std::string>& options, const std::string& text) {
    return std::find(options.begin(), options.end(), text) != options.end();
}

}  // namespace

std::vector<std::string> TokenTimelineNames(const std::vector<std::string>& catalogueKeys, const std::vector<std::string>& prefixList) {
    std::vector<std::string> names{""};
    for (const auto& key : catalogueKeys) {
        for (const auto& prefix : prefixList) {
            // rfind from position 0 can match only at the start of the key, which makes this a
            // starts-with test.
            if (key.rfind(prefix, 0) != 0) continue;
            std::string name = key;
            RemoveAll(name, prefix + "/");
            RemoveAll(name, ".playable");
            AddDistinct(names, std::move(name));
            // The first matching prefix decides, so the order of prefixList matters: for
            // "a/b/c.playable" the prefixes "a", "a/b" give "b/c", while "a/b", "a" give "c".
            break;
        }
    }
    return names;
}

std::vector<std::string> CameraTimelineNames(const std::vector<std::string>& catalogueKeys) {
    std::vector<std::string> names{""};
    for (const auto& key : catalogueKeys) {
        const bool front = key.rfind(k_assetAddressPath, 0) == 0;
        // The size is tested first because the subtraction is unsigned and would wrap around for a
        // key shorter than the extension.
        const bool back = key.size() >= k_assetAddressBack.size() &&
                          key.compare(key.size() - k_assetAddressBack.size(), k_assetAddressBack.size(), k_assetAddressBack) == 0;
        if (!front || !back) continue;
        std::string name = key;
        RemoveAll(name, k_assetAddressPath);
        RemoveAll(name, k_assetAddressBack);
        AddDistinct(names, std::move(name));
    }
    return names;
}

bool IsSerialNumberIndex(std::string_view assetAddress) {
    return std::find(k_serialNumberIndexTargetCameras.begin(), k_serialNumberIndexTargetCameras.end(), assetAddress) !=
           k_serialNumberIndexTargetCameras.end();
}

RowRequest BuildRowRequest(const std::string& cameraName, const RowModel& partner, const std::vector<RowModel>& enemies,
                           bool defeatOption) {
    RowRequest request;
    if (cameraName.empty()) return request;
    if (partner.hasModel) {
        request.targets.push_back({true, !partner.timelineName.empty(), false, 0});
        if (!partner.timelineName.empty() && partner.hasTimelineView)
            request.events.push_back({0, EventKind::Check, 0, partner.timelineName, 0.0f});
    }
    const bool serial = IsSerialNumberIndex(cameraName);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const auto& enemy = enemies[i];
        const int model = static_cast<int>(i) + 1;
        // An enemy without a model still gets an entry, which TargetGroups later leaves out of
        // every group; a missing partner adds none.
        request.targets.push_back({enemy.hasModel, !enemy.timelineName.empty(), true, model});
        if (!enemy.hasModel || enemy.timelineName.empty() || !enemy.hasTimelineView) continue;
        // For "Timeline_bt_entry" the first two enemies wait for markers 1 and 2; for another
        // camera both wait for marker 0, as the partner does.
        request.events.push_back({serial ? model : 0, EventKind::Check, model, enemy.timelineName, 0.0f});
        // Reached only past the test above, so an enemy without a chosen timeline gets no defeat
        // event either.
        if (defeatOption) request.events.push_back({0, EventKind::Defeat, model, {}, 0.0f});
    }
    return request;
}

// An enemy with a model and a group view but no timeline joins alive and enemies, not targets.
GroupMembership TargetGroups(const TargetEntry& target, bool hasTargetGroupView) {
    if (!target.hasModel || !hasTargetGroupView) return {};
    return {true, target.hasTimeline, target.isEnemy};
}

// The pointers refer into request.events, so they hold only while the request lives and its list
// is unchanged.
std::vector<const MarkerEntry*> EventsForMarker(const RowRequest& request, int markerIndex) {
    std::vector<const MarkerEntry*> events;
    for (const auto& entry : request.events)
        if (entry.kind == EventKind::Check && entry.markerIndex == markerIndex) events.push_back(&entry);
    return events;
}

std::size_t MarkerCount(const Engine::Timeline& timeline) {
    // The timeline's own marker row counts too: the camera timelines keep their reaction markers there.
    std::size_t markers = timeline.MarkerTrack() ? timeline.MarkerTrack()->Markers().size() : 0;
    for (const auto* track : timeline.OutputTracks()) markers += track->Markers().size();
    return markers;
}

bool HasNoMarkers(const Engine::Timeline& timeline) { return MarkerCount(timeline) == 0; }

std::vector<const MarkerEntry*> EventsWithoutMarkers(const RowRequest& request) {
    std::vector<const MarkerEntry*> events;
    for (const auto& entry : request.events)
        if (entry.kind == EventKind::Check) events.push_back(&entry);
    return events;
}

bool PresetStore::Save(const Choices& current) {
    const bool anyModel = std::any_of(current.modelNames.begin(), current.modelNames.end(), [](const auto& n) { return !n.empty(); });
    if (!anyModel) {
        Engine::Log::Warning("モデルの指定が1つもないのでプリセットの保存が出来ません");
        return false;
    }
    const bool anyCamera = std::any_of(current.rows.begin(), current.rows.end(), [](const auto& r) { return !r.cameraName.empty(); });
    if (!anyCamera) {
        Engine::Log::Warning("カメラの指定が1つもないのでプリセットの保存が出来ません");
        return false;
    }
    // Presets are never removed, so the count plus one is a new key each time: "1", "2", "3".
    m_presets.push_back({std::to_string(m_presets.size() + 1), current});
    return true;
}

bool PresetStore::Load(const std::string& key, Choices& current, const std::vector<std::string>& modelOptions,
                       const std::vector<std::string>& cameraOptions, const std::vector<std::string>& timelineOptions) const {
    if (key.empty()) return false;
    const auto it = std::find_if(m_presets.begin(), m_presets.end(), [&key](const Preset& p) { return p.key == key; });
    if (it == m_presets.end()) return false;
    const auto& saved = it->choices;
    // Choices are matched by position, up to the shorter of the two lists. A saved empty name is a
    // choice as well: when the options contain the empty entry, it clears the current one.
    for (std::size_t i = 0; i < current.modelNames.size() && i < saved.modelNames.size(); ++i)
        if (Has(modelOptions, saved.modelNames[i])) current.modelNames[i] = saved.modelNames[i];
    for (std::size_t r = 0; r < current.rows.size() && r < saved.rows.size(); ++r) {
        auto& row = current.rows[r];
        const auto& from = saved.rows[r];
        if (Has(cameraOptions, from.cameraName)) row.cameraName = from.cameraName;
        if (Has(timelineOptions, from.partnerTimelineName)) row.partnerTimelineName = from.partnerTimelineName;
        for (std::size_t e = 0; e < row.enemyTimelineNames.size() && e < from.enemyTimelineNames.size(); ++e)
            if (Has(timelineOptions, from.enemyTimelineNames[e])) row.enemyTimelineNames[e] = from.enemyTimelineNames[e];
    }
    return true;
}

std::vector<std::string> PresetStore::DropdownOptions() const {
    std::vector<std::string> options{""};
    for (const auto& preset : m_presets) options.push_back(preset.key);
    return options;
}

}  // namespace Zelt::App::DebugTools::AnimationCheck
