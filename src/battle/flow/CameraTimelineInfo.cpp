/*
 * Hands out and takes back pooled camera timeline requests and the marker events attached to them.
 * A rent takes an idle instance from the process-wide pool or makes a new one, binds it to that
 * pool, fills in its data and passes ownership out as a raw pointer. Dispose is the way back, and
 * the bound owner decides whether the object returns to a pool or is deleted. Events need a
 * give-back of their own, before the request that lists them is disposed.
 */
#include "battle/flow/CameraTimelineInfo.h"

#include <algorithm>

#include "battle/tokens/Token.h"

namespace Zelt::App::Battle {

// Each rent passes through here, so the end flag left by the previous use is cleared before the
// event is seen again.
void ReceiveEvent::BindOwner(ReceiveEventPool& owner) {
    m_owner = &owner;
    m_isEventEnd = false;
}

// The object must live on the heap: without an owner it deletes itself, otherwise a unique_ptr
// takes it over and hands it to the pool. Either way no member may be touched after this call.
void ReceiveEvent::Dispose() {
    if (!m_owner) {
        delete this;
        return;
    }
    m_owner->ReturnInstance(std::unique_ptr<Helper::IPoolable<ReceiveEventPool>>(this));
}

Engine::Task<> ReceiveEvent::ForceInvoke(Engine::CancellationToken) { co_return; }

Engine::Task<> ReceiveTokenDefeatEvent::ForceInvoke(Engine::CancellationToken ct) {
    if (!m_token) co_return;
    // Read before the first suspension: the event may be given back while the defeat runs.
    auto defeat = m_token->DefeatTask(ct, false);
    co_await defeat;
}

template <class TEvent>
TEvent* ReceiveEventPool::RentEvent() {
    auto& pool = Instance();
    std::unique_ptr<TEvent> instance;
    if (!pool.TryRentInstance(instance)) instance.reset(new TEvent());
    instance->BindOwner(pool);
    return instance.release();
}

ReceiveTokenReactionEvent* ReceiveEventPool::RentTokenReaction(const TokenOperator::TokenReaction& reaction) {
    auto* receiveEvent = RentEvent<ReceiveTokenReactionEvent>();
    // A reused event still holds the last renter's reaction, so it is overwritten before the event
    // leaves the pool.
    receiveEvent->m_reaction = reaction;
    return receiveEvent;
}

ReceiveTokenReactionEvent* ReceiveEventPool::RentTokenReaction(TokenOperator::Token* token,
                                                               std::string_view timelineName) {
    auto* receiveEvent = RentEvent<ReceiveTokenReactionEvent>();
    receiveEvent->m_reaction.Reset(token, timelineName);
    return receiveEvent;
}

ReceiveTokenDefeatEvent* ReceiveEventPool::RentTokenDefeat(TokenOperator::Token* token) {
    auto* receiveEvent = RentEvent<ReceiveTokenDefeatEvent>();
    receiveEvent->m_token = token;
    return receiveEvent;
}

void CameraTimelineInfo::Setup(std::string_view assetAddress, float controlReturnRate) {
    m_assetAddress.assign(assetAddress);
    m_controlReturnRate = controlReturnRate;
}

CameraTimelineInfo& CameraTimelineInfo::AddMarkerReceiveEvent(int markerIndex, ReceiveEvent* receiveEvent,
                                                              float delaySec) {
    m_receiveEvents.push_back(MarkerReceiveEvent{markerIndex, receiveEvent, delaySec});
    return *this;
}

CameraTimelineInfo& CameraTimelineInfo::AddToken(IToken* token) {
    if (std::find(m_targetTokens.begin(), m_targetTokens.end(), token) == m_targetTokens.end()) {
        m_targetTokens.push_back(token);
    }
    return *this;
}

void CameraTimelineInfo::BindOwner(CameraTimelineInfoPool& owner) { m_owner = &owner; }

// Must run before Dispose, which clears the list and with it the request's only pointers to the
// events. An entry may carry a null event.
void CameraTimelineInfo::DisposeReceiveEvents() {
    for (auto& entry : m_receiveEvents) {
        if (entry.event) entry.event->Dispose();
    }
}

void CameraTimelineInfo::Dispose() {
    // Clearing a vector keeps its capacity, so a pooled request can be filled again without
    // allocating its lists anew.
    m_receiveEvents.clear();
    m_targetTokens.clear();
    m_assetAddress.clear();
    if (!m_owner) {
        delete this;
        return;
    }
    m_owner->ReturnInstance(std::unique_ptr<Helper::IPoolable<CameraTimelineInfoPool>>(this));
}

CameraTimelineInfo* CameraTimelineInfoPool::Rent(std::string_view assetAddress, float controlReturnRate) {
    auto& pool = Instance();
    std::unique_ptr<CameraTimelineInfo> instance;
    if (!pool.TryRentInstance(instance)) instance = std::make_unique<CameraTimelineInfo>();
    instance->BindOwner(pool);
    instance->Setup(assetAddress, controlReturnRate);
    return instance.release();
}

}  // namespace Zelt::App::Battle
