#pragma once
// The battle's marker kinds on camera and character timelines, and the receivers that the camera
// director objects carry: a reaction marker plays the reactions the playing request registered for its
// index, a voice marker asks for a voice line on every pass. A repeater hands a timeline's notifications
// to the receivers of its nearest ancestor that has any.

#include <memory>
#include <string>

#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/tokens/TokenReaction.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::TokenOperator {

// The battle only passes it along; the direction's markers are these.
class ITimelineMarker {
public:
    virtual ~ITimelineMarker() = default;
    virtual double MarkerTime() const = 0;
    virtual bool IsPreloadMarker() const = 0;
};

}  // namespace Zelt::App::Battle::TokenOperator

namespace Zelt::App::Battle::Direction {

class MarkerBase : public Engine::Marker, public TokenOperator::ITimelineMarker {
public:
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    bool IsPreload() const { return m_isPreload; }
    void SetIsPreload(bool isPreload) { m_isPreload = isPreload; }
    double MarkerTime() const override { return Time(); }
    bool IsPreloadMarker() const override { return m_isPreload; }

protected:
    void Read(const nlohmann::json& entry) override;

private:
    int m_index = 0;
    bool m_isPreload = false;
};

class TokenReactionMarker final : public MarkerBase {
public:
    static constexpr const char* k_typeName = "TokenReactionMarker";
    // Copies the authored payload; the preload flag is not copied.
    void Setup(const TokenReactionMarker& source) { SetIndex(source.Index()); }
};

class PlayParticleEffectMarker final : public MarkerBase {
public:
    static constexpr const char* k_typeName = "PlayParticleEffectMarker";
    const std::string& EffectCategoryID() const { return m_effectCategoryID; }
    void Setup(const PlayParticleEffectMarker& source);

protected:
    void Read(const nlohmann::json& entry) override;

private:
    std::string m_effectCategoryID;
};

class TokenVoiceMarker final : public MarkerBase {
public:
    static constexpr const char* k_typeName = "TokenVoiceMarker";
    using InputType = Battle::TokenVoiceMarker::InputType;
    InputType GetInputType() const { return m_inputType; }
    const std::string& VoiceGroupID() const { return m_voiceGroupID; }
    void Setup(const TokenVoiceMarker& source);

protected:
    void Read(const nlohmann::json& entry) override;

private:
    InputType m_inputType = InputType::Custom;
    std::string m_voiceGroupID;
};

class PlayAnimationSetTriggerMarker final : public Engine::Marker {
public:
    static constexpr const char* k_typeName = "PlayAnimationSetTriggerMarker";
    const std::string& TriggerName() const { return m_triggerName; }

protected:
    void Read(const nlohmann::json& entry) override;

private:
    std::string m_triggerName;
};

// Lets timeline content name the four kinds. Safe to call again.
void RegisterDirectionMarkers();

// The handle a reaction carries for the camera director whose marker started it.
inline TokenOperator::PlayableHandle HandleOf(const Engine::PlayableRef& origin) {
    return TokenOperator::PlayableHandle{origin.Director()};
}

template <class TMarker, class TReceiveEvent>
class MarkerReceiverBase : public Engine::Component, public Engine::IMarkerReceiver {
public:
    void Setup(Engine::CancellationToken ct) { m_cancellationToken = std::move(ct); }
    // The request that plays on this director, and the source a reaction's end cancels (or none).
    void UpdateReactionData(CameraTimelineInfo* request, std::shared_ptr<Engine::CancellationTokenSource> source) {
        m_latestCameraTimelineInfo = request;
        m_latestCts = std::move(source);
    }
    CameraTimelineInfo* LatestRequest() const { return m_latestCameraTimelineInfo; }

    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                  const Engine::NotifyContext& context) override {
        (void)context;
        auto typed = std::dynamic_pointer_cast<TMarker>(marker);
        if (!typed) return;
        if (!IsEventSetupRequired()) {
            ReceiveTask(origin, typed, nullptr, 0.0f).Forget();
            return;
        }
        if (!m_latestCameraTimelineInfo) return;
        // A copy: a receipt may change the request's list.
        const auto events = m_latestCameraTimelineInfo->Events();
        for (const auto& entry : events) {
            if (entry.markerIndex != typed->Index()) continue;
            auto* event = dynamic_cast<TReceiveEvent*>(entry.event);
            if (!event) continue;
            ReceiveTask(origin, typed, event, entry.delaySec).Forget();
        }
    }

protected:
    virtual bool IsEventSetupRequired() const { return true; }
    virtual void OnReceive(const Engine::CancellationToken& ct,
                           const std::shared_ptr<Engine::CancellationTokenSource>& source,
                           const Engine::PlayableRef& origin, const std::shared_ptr<TMarker>& marker,
                           TReceiveEvent* event) = 0;

private:
    Engine::Task<> ReceiveTask(Engine::PlayableRef origin, std::shared_ptr<TMarker> marker, TReceiveEvent* event,
                               float delaySec) {
        if (delaySec > 0.0f) {
            // Game time: a slowed battle delays the receipt as much.
            auto wait = Engine::Delay(delaySec, m_cancellationToken);
            co_await wait;
        }
        OnReceive(m_cancellationToken, m_latestCts, origin, marker, event);
    }

    Engine::CancellationToken m_cancellationToken;
    CameraTimelineInfo* m_latestCameraTimelineInfo = nullptr;
    std::shared_ptr<Engine::CancellationTokenSource> m_latestCts;
};

class TokenReactionReceiver final : public MarkerReceiverBase<TokenReactionMarker, ReceiveTokenReactionEvent> {
protected:
    void OnReceive(const Engine::CancellationToken& ct, const std::shared_ptr<Engine::CancellationTokenSource>& source,
                   const Engine::PlayableRef& origin, const std::shared_ptr<TokenReactionMarker>& marker,
                   ReceiveTokenReactionEvent* event) override;

private:
    static Engine::Task<> ReactionTask(Engine::CancellationToken ct, TokenOperator::TokenReaction reaction,
                                       std::shared_ptr<Engine::CancellationTokenSource> source,
                                       std::shared_ptr<TokenReactionMarker> marker);
};

class TokenVoiceReceiver final : public MarkerReceiverBase<TokenVoiceMarker, ReceiveTokenVoiceEvent> {
protected:
    bool IsEventSetupRequired() const override { return false; }
    void OnReceive(const Engine::CancellationToken& ct, const std::shared_ptr<Engine::CancellationTokenSource>& source,
                   const Engine::PlayableRef& origin, const std::shared_ptr<TokenVoiceMarker>& marker,
                   ReceiveTokenVoiceEvent* event) override;
};

class PlayParticleEffectReceiver final
    : public MarkerReceiverBase<PlayParticleEffectMarker, ReceiveParticleEffectEvent> {
protected:
    void OnReceive(const Engine::CancellationToken& ct, const std::shared_ptr<Engine::CancellationTokenSource>& source,
                   const Engine::PlayableRef& origin, const std::shared_ptr<PlayParticleEffectMarker>& marker,
                   ReceiveParticleEffectEvent* event) override;
};

// Passes its node's notifications to the receivers of the nearest ancestor that has any.
class NotificationRepeater final : public Engine::Component, public Engine::IMarkerReceiver {
public:
    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                  const Engine::NotifyContext& context) override;
};

}  // namespace Zelt::App::Battle::Direction
