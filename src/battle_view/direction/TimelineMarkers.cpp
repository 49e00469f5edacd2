/*
 * Fills the battle's timeline markers from their JSON entries and turns the notifications that
 * reach the receivers into actions: a reaction played on a token, or a message published for a
 * voice or an effect. The receivers' base class matches a marker's index to the request's events
 * and waits out the delay before OnReceive runs here. The cancellation source ties a reaction back
 * to whoever started it, as it is cancelled once the reaction has played.
 */
#include "battle_view/direction/TimelineMarkers.h"

#include "battle/tokens/Token.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::Direction {

namespace {

// Overwrites the field only when the entry has the name with a fitting type, so a missing or
// mistyped value keeps the member's default. A number must be stored as an integer: 3 is taken,
// 3.0 is not.
template <class T>
void ReadField(const nlohmann::json& entry, const char* name, T& into) {
    const auto it = entry.find(name);
    if (it == entry.end()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) into = it->get<std::string>();
    } else {
        if (it->is_number_integer()) into = it->get<T>();
    }
}

}  // namespace

void MarkerBase::Read(const nlohmann::json& entry) { ReadField(entry, "m_index", m_index); }

void PlayParticleEffectMarker::Read(const nlohmann::json& entry) {
    MarkerBase::Read(entry);
    ReadField(entry, "m_effectCategoryID", m_effectCategoryID);
}

// Takes the index and the category alone; the target keeps its own preload flag and time.
void PlayParticleEffectMarker::Setup(const PlayParticleEffectMarker& source) {
    SetIndex(source.Index());
    m_effectCategoryID = source.m_effectCategoryID;
}

void TokenVoiceMarker::Read(const nlohmann::json& entry) {
    MarkerBase::Read(entry);
    // The enum is read by way of an int that starts at the current value, so an entry without the
    // field leaves the type at Custom.
    int type = static_cast<int>(m_inputType);
    ReadField(entry, "m_inputType", type);
    m_inputType = static_cast<InputType>(type);
    ReadField(entry, "m_voiceGroupID", m_voiceGroupID);
}

void TokenVoiceMarker::Setup(const TokenVoiceMarker& source) {
    SetIndex(source.Index());
    m_inputType = source.m_inputType;
    m_voiceGroupID = source.m_voiceGroupID;
}

// This marker derives straight from the engine's marker and has no index, so there is no base part
// to read.
void PlayAnimationSetTriggerMarker::Read(const nlohmann::json& entry) {
    ReadField(entry, "m_triggerName", m_triggerName);
}

void RegisterDirectionMarkers() {
    Engine::TimelineRegistry::RegisterMarker<TokenReactionMarker>(TokenReactionMarker::k_typeName);
    Engine::TimelineRegistry::RegisterMarker<PlayParticleEffectMarker>(PlayParticleEffectMarker::k_typeName);
    Engine::TimelineRegistry::RegisterMarker<TokenVoiceMarker>(TokenVoiceMarker::k_typeName);
    Engine::TimelineRegistry::RegisterMarker<PlayAnimationSetTriggerMarker>(PlayAnimationSetTriggerMarker::k_typeName);
}

void TokenReactionReceiver::OnReceive(const Engine::CancellationToken& ct,
                                      const std::shared_ptr<Engine::CancellationTokenSource>& source,
                                      const Engine::PlayableRef& origin,
                                      const std::shared_ptr<TokenReactionMarker>& marker,
                                      ReceiveTokenReactionEvent* event) {
    if (!event) return;
    // A reference into the pooled event, good only until the reaction below has been built from
    // it.
    const auto& registered = event->Reaction();
    if (!registered.Token()) return;
    // Copied now: the request gives its events back to their pool once it has ended.
    TokenOperator::TokenReaction reaction(registered.Token(), registered.TimelineName(), HandleOf(origin),
                                          marker.get(), marker->IsPreload(), registered.ControlReturnRate(),
                                          registered.WrapMode());
    ReactionTask(ct, std::move(reaction), source, marker).Forget();
}

Engine::Task<> TokenReactionReceiver::ReactionTask(Engine::CancellationToken ct, TokenOperator::TokenReaction reaction,
                                                   std::shared_ptr<Engine::CancellationTokenSource> source,
                                                   std::shared_ptr<TokenReactionMarker> marker) {
    // The marker lives with its timeline; held so that the reaction may read it to the end.
    (void)marker;
    // The reaction lives in this coroutine's frame, so it outlasts the whole play. The cancel
    // comes after the await and is not reached if the play throws; a request without a source
    // skips it.
    auto play = reaction.Token()->PlayReactionTask(reaction, ct);
    co_await play;
    if (source) source->Cancel();
}

// The event is null here: this receiver needs no registered event, so the base class calls it
// straight from the notification, without a delay.
void TokenVoiceReceiver::OnReceive(const Engine::CancellationToken& ct,
                                   const std::shared_ptr<Engine::CancellationTokenSource>& source,
                                   const Engine::PlayableRef& origin, const std::shared_ptr<TokenVoiceMarker>& marker,
                                   ReceiveTokenVoiceEvent* event) {
    (void)ct, (void)source, (void)origin, (void)event;
    Engine::MessageBroker::Default().Publish(SendVoiceData{marker->GetInputType(), marker->VoiceGroupID()});
}

// Runs once for each registered event with the marker's index, after that event's own delay: two
// entries for index 3 publish the category twice. The event only opens the gate; the category
// comes from the marker.
void PlayParticleEffectReceiver::OnReceive(const Engine::CancellationToken& ct,
                                           const std::shared_ptr<Engine::CancellationTokenSource>& source,
                                           const Engine::PlayableRef& origin,
                                           const std::shared_ptr<PlayParticleEffectMarker>& marker,
                                           ReceiveParticleEffectEvent* event) {
    (void)ct, (void)source, (void)origin, (void)event;
    Engine::MessageBroker::Default().Publish(SendParticleEffectData{marker->EffectCategoryID()});
}

void NotificationRepeater::OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                                    const Engine::NotifyContext& context) {
    // The walk starts at the parent, so the repeater never finds itself. It ends at the first
    // ancestor with receivers, even if none of them handles this marker; with no such ancestor the
    // notification is dropped.
    for (auto* node = GetNode().Parent(); node; node = node->Parent()) {
        const auto receivers = node->GetComponents<Engine::IMarkerReceiver>();
        if (receivers.empty()) continue;
        for (auto* receiver : receivers) receiver->OnNotify(origin, marker, context);
        return;
    }
}

}  // namespace Zelt::App::Battle::Direction
