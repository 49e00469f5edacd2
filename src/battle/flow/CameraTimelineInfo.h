#pragma once
// Camera timeline requests and the events a request binds to the timeline's markers, each kept in a
// process-wide pool. A renter owns what it rented until it gives it back with Dispose.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/flow/helper/Pool.h"
#include "battle/tokens/IToken.h"
#include "battle/tokens/TokenReaction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class ReceiveEventPool;

class ReceiveEvent : public Helper::IPoolable<ReceiveEventPool> {
public:
    void BindOwner(ReceiveEventPool& owner) override;
    // Back to the owner pool; the event must not be used afterwards.
    virtual void Dispose();
    // Runs the event without a playing timeline (skip mode); the base does nothing.
    virtual Engine::Task<> ForceInvoke(Engine::CancellationToken ct);

    bool IsEventEnd() const { return m_isEventEnd; }
    void EndEvent() { m_isEventEnd = true; }

protected:
    ReceiveEvent() = default;

private:
    friend class ReceiveEventPool;
    ReceiveEventPool* m_owner = nullptr;
    bool m_isEventEnd = false;
};

// A combatant's reaction at a marker.
class ReceiveTokenReactionEvent final : public ReceiveEvent {
public:
    const TokenOperator::TokenReaction& Reaction() const { return m_reaction; }

private:
    friend class ReceiveEventPool;
    TokenOperator::TokenReaction m_reaction{nullptr, {}};
};

// A combatant's defeat at a marker.
class ReceiveTokenDefeatEvent final : public ReceiveEvent {
public:
    TokenOperator::Token* Token() const { return m_token; }
    Engine::Task<> ForceInvoke(Engine::CancellationToken ct) override;

private:
    friend class ReceiveEventPool;
    TokenOperator::Token* m_token = nullptr;
};

class ReceiveTokenVoiceEvent final : public ReceiveEvent {};
class ReceiveParticleEffectEvent final : public ReceiveEvent {};

class ReceiveEventPool final : public Helper::Pool<ReceiveEventPool> {
public:
    static ReceiveTokenReactionEvent* RentTokenReaction(const TokenOperator::TokenReaction& reaction);
    // A fresh reaction of token playing timelineName, written into the rented event's own.
    static ReceiveTokenReactionEvent* RentTokenReaction(TokenOperator::Token* token, std::string_view timelineName);
    static ReceiveTokenDefeatEvent* RentTokenDefeat(TokenOperator::Token* token);

private:
    template <class TEvent>
    static TEvent* RentEvent();
};

class CameraTimelineInfoPool;

class CameraTimelineInfo final : public Helper::IPoolable<CameraTimelineInfoPool> {
public:
    struct MarkerReceiveEvent {
        int markerIndex;
        ReceiveEvent* event;
        float delaySec;
    };

    // The address is copied into the request's own text, whose buffer a request from the pool keeps.
    void Setup(std::string_view assetAddress, float controlReturnRate);
    CameraTimelineInfo& AddMarkerReceiveEvent(int markerIndex, ReceiveEvent* receiveEvent, float delaySec);
    // Each combatant at most once.
    CameraTimelineInfo& AddToken(IToken* token);
    void BindOwner(CameraTimelineInfoPool& owner) override;
    // Gives every bound event back to its pool; the list keeps its entries.
    void DisposeReceiveEvents();
    // Empties both lists and goes back to the pool; bound events stay rented.
    void Dispose();

    const std::vector<MarkerReceiveEvent>& Events() const { return m_receiveEvents; }
    const std::vector<IToken*>& TargetTokens() const { return m_targetTokens; }
    const std::string& AssetAddress() const { return m_assetAddress; }
    float ControlReturnRate() const { return m_controlReturnRate; }

private:
    std::vector<MarkerReceiveEvent> m_receiveEvents;
    std::vector<IToken*> m_targetTokens;
    CameraTimelineInfoPool* m_owner = nullptr;
    std::string m_assetAddress;
    float m_controlReturnRate = 1.0f;
};

class CameraTimelineInfoPool final : public Helper::Pool<CameraTimelineInfoPool> {
public:
    static CameraTimelineInfo* Rent(std::string_view assetAddress, float controlReturnRate);
};

// Gives a rented request back when the scope ends, on every path; with its events too when asked.
class RentedCameraTimelineInfo {
public:
    explicit RentedCameraTimelineInfo(CameraTimelineInfo* info, bool disposeEvents = false)
        : m_info(info), m_disposeEvents(disposeEvents) {}
    ~RentedCameraTimelineInfo() {
        if (!m_info) return;
        if (m_disposeEvents) m_info->DisposeReceiveEvents();
        m_info->Dispose();
    }
    // The request changes hands (into a frame that waits on it); the one moved from gives nothing back.
    RentedCameraTimelineInfo(RentedCameraTimelineInfo&& other) noexcept
        : m_info(std::exchange(other.m_info, nullptr)), m_disposeEvents(other.m_disposeEvents) {}
    RentedCameraTimelineInfo(const RentedCameraTimelineInfo&) = delete;
    RentedCameraTimelineInfo& operator=(const RentedCameraTimelineInfo&) = delete;
    RentedCameraTimelineInfo& operator=(RentedCameraTimelineInfo&&) = delete;
    CameraTimelineInfo& operator*() const { return *m_info; }
    CameraTimelineInfo* operator->() const { return m_info; }

private:
    CameraTimelineInfo* m_info;
    bool m_disposeEvents;
};

}  // namespace Zelt::App::Battle
