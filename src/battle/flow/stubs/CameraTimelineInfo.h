/*
 * Hands out raw pointers to camera requests and marker events that two static lists own. Renting
 * builds a new record and returning destroys it, so a pointer is valid only until its return. A
 * request merely points at its events: returning the request does not free them, and each event
 * goes back through its own pool. The lists take no lock, so callers must not use them from
 * several threads at once.
 */
#pragma once
// Stand-in for the camera timeline requests and their marker events until the real ones land: plain
// pooled records that remember what was bound to them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zelt::App::Battle {

namespace TokenOperator {
class Token;
}

// The virtual destructor is required because the pool deletes derived events through this base
// type.
class ReceiveEvent {
public:
    virtual ~ReceiveEvent() = default;
};

class ReceiveTokenReactionEvent final : public ReceiveEvent {
public:
    ReceiveTokenReactionEvent(TokenOperator::Token* token, std::string trigger)
        : m_token(token), m_trigger(std::move(trigger)) {}
    TokenOperator::Token* Token() const { return m_token; }
    const std::string& Trigger() const { return m_trigger; }

private:
    // Borrowed from the caller; the event never deletes it.
    TokenOperator::Token* m_token;
    std::string m_trigger;
};

class ReceiveEventPool {
public:
    static ReceiveTokenReactionEvent* RentTokenReaction(TokenOperator::Token* token, std::string trigger) {
        auto event = std::make_unique<ReceiveTokenReactionEvent>(token, std::move(trigger));
        // Taken before the move, which leaves the local pointer empty. The address stays valid
        // when the list grows, as only the owning pointers move.
        auto* rented = event.get();
        Live().push_back(std::move(event));
        return rented;
    }
    // Matches by address, so null or a pointer the list does not hold changes nothing. A match is
    // destroyed at once.
    static void Return(ReceiveEvent* receiveEvent) {
        auto& live = Live();
        for (auto it = live.begin(); it != live.end(); ++it) {
            if (it->get() == receiveEvent) {
                live.erase(it);
                return;
            }
        }
    }
    // Seen by tests: events rented and not given back.
    static std::size_t RentedCount() { return Live().size(); }

private:
    static std::vector<std::unique_ptr<ReceiveEvent>>& Live() {
        static std::vector<std::unique_ptr<ReceiveEvent>> s_live;
        return s_live;
    }
};

class CameraTimelineInfo final {
public:
    struct MarkerEvent {
        int markerIndex;
        // Not owned; it must stay rented for as long as the marker list is read.
        ReceiveEvent* receiveEvent;
        float delaySec;
    };

    CameraTimelineInfo(std::string assetAddress, float controlReturnRate)
        : m_assetAddress(std::move(assetAddress)), m_controlReturnRate(controlReturnRate) {}
    const std::string& AssetAddress() const { return m_assetAddress; }
    float ControlReturnRate() const { return m_controlReturnRate; }
    // Appends in call order without merging entries that share a marker index, and returns the
    // same object so calls can be chained.
    CameraTimelineInfo& AddMarkerReceiveEvent(int markerIndex, ReceiveEvent* receiveEvent, float delaySec) {
        m_markerEvents.push_back({markerIndex, receiveEvent, delaySec});
        return *this;
    }
    const std::vector<MarkerEvent>& MarkerEvents() const { return m_markerEvents; }

private:
    std::string m_assetAddress;
    float m_controlReturnRate;
    std::vector<MarkerEvent> m_markerEvents;
};

class CameraTimelineInfoPool {
public:
    static CameraTimelineInfo* Rent(std::string assetAddress, float controlReturnRate) {
        Live().push_back(std::make_unique<CameraTimelineInfo>(std::move(assetAddress), controlReturnRate));
        return Live().back().get();
    }
    // Destroys the request together with its address string and marker list, so references
    // obtained from its getters end here too.
    static void Return(CameraTimelineInfo* info) {
        auto& live = Live();
        for (auto it = live.begin(); it != live.end(); ++it) {
            if (it->get() == info) {
                live.erase(it);
                return;
            }
        }
    }
    // Seen by tests: requests rented and not given back.
    static std::size_t RentedCount() { return Live().size(); }

private:
    // Built on first use and shared by Rent, Return and RentedCount.
    static std::vector<std::unique_ptr<CameraTimelineInfo>>& Live() {
        static std::vector<std::unique_ptr<CameraTimelineInfo>> s_live;
        return s_live;
    }
};

}  // namespace Zelt::App::Battle
