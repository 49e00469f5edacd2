#pragma once
// MessageBroker: process-wide messages keyed by their static type. Synchronous, no history.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/rx/Subject.h"

namespace Zelt::Engine {

namespace detail {
// Message types get dense numbers on first use, so a channel is found by index.
inline std::size_t NextMessageTypeId() {
    static std::size_t next = 0;
    return next++;
}
template <class T>
std::size_t MessageTypeId() {
    static const std::size_t id = NextMessageTypeId();
    return id;
}
}  // namespace detail

class MessageBroker {
public:
    MessageBroker() = default;
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    static MessageBroker& Default();

    // Sends message to the current receivers of T (exactly T: a derived type has its own receivers).
    template <class T>
    void Publish(const T& message) {
        const std::size_t id = detail::MessageTypeId<T>();
        if (id >= m_channels->size() || !(*m_channels)[id]) return;
        // Kept alive here in case a receiver resets the broker.
        std::shared_ptr<void> subject = (*m_channels)[id];
        static_cast<Subject<T>*>(subject.get())->OnNext(message);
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
    // Indexed by detail::MessageTypeId.
    using Channels = std::vector<std::shared_ptr<void>>;

    template <class T>
    static Subject<T>& Channel(Channels& channels) {
        const std::size_t id = detail::MessageTypeId<T>();
        if (id >= channels.size()) channels.resize(id + 1);
        auto& slot = channels[id];
        if (!slot) slot = RxDetail::MakeShared<Subject<T>>();
        return *std::static_pointer_cast<Subject<T>>(slot);
    }

    std::shared_ptr<Channels> m_channels = RxDetail::MakeShared<Channels>();
};

}  // namespace Zelt::Engine
