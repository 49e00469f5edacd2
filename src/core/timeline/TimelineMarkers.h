#pragma once
// The marker kinds that the game's timelines carry: the two ends of a repeated span and a plain
// labelled point that scenes look up as an end or skip time.

#include <string>

#include "engine/anim/Timeline.h"

namespace Zelt::App::Timeline {

// Notifies; the repeat controller tells the loop markers apart by their kind alone.
class LoopStartMarker : public Engine::Marker {
public:
    // The notification's id; never assigned.
    const std::string& Id() const { return id; }
    std::string id;
};

class LoopEndMarker : public Engine::Marker {
public:
    const std::string& Id() const { return id; }
    std::string id;
};

// Does not notify; its label is only for the editor.
class SimpleMarker : public Engine::Marker {
public:
    bool IsNotification() const override { return false; }
    const std::string& Label() const { return m_label; }

protected:
    void Read(const nlohmann::json& entry) override;

private:
    std::string m_label;
};

// Makes timeline content name them "LoopStartMarker", "LoopEndMarker" and "SimpleMarker". Safe to
// call again.
void RegisterMarkers();

}  // namespace Zelt::App::Timeline
