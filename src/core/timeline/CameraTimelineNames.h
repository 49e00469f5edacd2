#pragma once
// The names and keys of the battle's camera timelines, as the battle's rules and its direction views
// both need them: a character's own variant of a timeline is used only when its director object is
// registered.

#include <string>
#include <string_view>

namespace Zelt::App::Timeline {

// The key of a camera timeline's director object.
std::string BattleCameraDirectorKey(std::string_view timelineName);
// The key of the binding record stored with the timeline.
std::string BattleCameraBindingKey(std::string_view timelineName);

// baseName + "_" + extensionName when a director object is registered under that name, else baseName.
// An empty extension returns baseName without asking the catalogue.
std::string GetEffectiveTimelineName(std::string_view baseName, std::string_view extensionName);
// The same name as a view: baseName itself, or the thread's scratch text, valid until the thread's
// next call (so baseName must not be a view this returned).
std::string_view EffectiveTimelineNameView(std::string_view baseName, std::string_view extensionName);

}  // namespace Zelt::App::Timeline
