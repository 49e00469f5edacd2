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
    // The emptied channels stay with the thread for its next broker (see Spare).
    ~MessageBroker();
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    static MessageBroker& Default();

    // Sends message to the current receivers of T (exactly T: a derived type has its own receivers).
    template <class T>
    void Publish(const T& message) {
        const std::size_t id = detail::MessageTypeId<T>();
        if (id >= m_channels->size() || !(*m_channels)[id] || (*m_channels)[id]->Empty()) return;
        // Held while it emits, in case a receiver resets the broker.
        const auto channel = (*m_channels)[id];
        static_cast<RxDetail::SubjectCore<T>*>(channel.get())->OnNext(message);
    }

    // The messages of type T published after subscribing. A broker that is gone sends nothing.
    template <class T>
    Observable<T> Receive() {
        static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "Receive<T>: T must be a plain type");
        std::weak_ptr<Channels> weak = m_channels;
        return Observable<T>([weak](const ObserverPtr<T>& observer) -> DisposablePtr {
            auto channels = weak.lock();
            if (!channels) return nullptr;
            return Channel<T>(*channels).Add(observer);
        });
    }

    // Receive<T>().Subscribe(onNext) in one block: the receiver joins T's channel directly, with
    // onNext kept in place. A receiver that throws passes the error to the publisher.
    template <class T, class F>
        requires std::is_invocable_v<std::decay_t<F>&, const T&>
    [[nodiscard]] Subscription Subscribe(F&& onNext) {
        static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "Subscribe<T>: T must be a plain type");
        auto sink = RxDetail::MakeShared<RxDetail::CallbackSink<T, std::decay_t<F>>>(std::forward<F>(onNext));
        Channel<T>(*m_channels).AddSink(*sink, sink);
        return Subscription(std::move(sink));
    }

    // Drops every receiver.
    void Reset() { Release(*m_channels); }
    // Drops every receiver and keeps the channels, so that the same types carried again (a battle
    // session's next battle) find theirs by index instead of taking one from the thread's spares.
    void DropReceivers();

private:
    // Indexed by detail::MessageTypeId; each is the SubjectCore of its type.
    using ChannelPtr = std::shared_ptr<RxDetail::ObserverListBase>;
    using Channels = std::vector<ChannelPtr, detail::PoolAllocator<ChannelPtr>>;

    // A channel is the bare observer list of a subject; nothing ever ends it.
    template <class T>
    static RxDetail::SubjectCore<T>& Channel(Channels& channels) {
        const std::size_t id = detail::MessageTypeId<T>();
        if (id >= channels.size()) Grow(channels, id + 1);
        auto& slot = channels[id];
        if (!slot) {
            slot = TakeSpare(id);
            if (!slot) slot = RxDetail::MakeShared<RxDetail::SubjectCore<T>>();
        }
        return *static_cast<RxDetail::SubjectCore<T>*>(slot.get());
    }

    // A session makes a broker per battle: its channels (the blocks and their entry buffers) are
    // emptied and kept per thread for the next one, never shared by two live brokers. A kept channel
    // has no receiver left and its ids go on counting, so a remover of its old broker finds nothing.
    static ChannelPtr TakeSpare(std::size_t id);
    // At least `size` slots, and at once as many as the thread's brokers have used.
    static void Grow(Channels& channels, std::size_t size);
    // Empties the slots; a channel still held elsewhere (one delivering) is only let go.
    static void Release(Channels& channels);

    std::shared_ptr<Channels> m_channels = RxDetail::MakeShared<Channels>();
};

}  // namespace Zelt::Engine
