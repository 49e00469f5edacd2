#pragma once
// MessageBroker: process-wide messages keyed by their static type. Synchronous, no history.

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/rx/Subject.h"

namespace Zelt::Engine {

class MessageBroker {
public:
    MessageBroker() = default;
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    static MessageBroker& Default();

    // Sends message to the current receivers of T (exactly T: a derived type has its own receivers).
    template <class T>
    void Publish(const T& message) {
        auto found = m_channels->find(std::type_index(typeid(T)));
        if (found == m_channels->end()) return;
        // Kept alive here in case a receiver resets the broker.
        auto subject = std::static_pointer_cast<Subject<T>>(found->second);
        subject->OnNext(message);
    }

    // The messages of type T published after subscribing. A broker that is gone sends nothing.
    template <class T>
    Observable<T> Receive() {
        static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "Receive<T>: T must be a plain type");
        std::weak_ptr<Channels> weak = m_channels;
        return Observable<T>([weak](const ObserverPtr<T>& observer) -> DisposablePtr {
            auto channels = weak.lock();
            if (!channels) return nullptr;
            return Channel<T>(*channels).AsObservable().SubscribeObserver(observer);
        });
    }

    // Drops every receiver.
    void Reset() { m_channels->clear(); }

private:
    using Channels = std::unordered_map<std::type_index, std::shared_ptr<void>>;

    template <class T>
    static Subject<T>& Channel(Channels& channels) {
        auto& slot = channels[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<Subject<T>>();
        return *std::static_pointer_cast<Subject<T>>(slot);
    }

    std::shared_ptr<Channels> m_channels = std::make_shared<Channels>();
};

}  // namespace Zelt::Engine
