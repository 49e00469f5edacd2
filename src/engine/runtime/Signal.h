#pragma once
// Signal<Args...>: the engine's plain multicast event.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Zelt::Engine {

// Disconnects its callback when disposed or destroyed. Move-only.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Dispose();
            m_disconnect = std::exchange(other.m_disconnect, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Dispose(); }

    void Dispose() {
        if (auto fn = std::exchange(m_disconnect, nullptr)) fn();
    }
    // Keeps the callback connected for the signal's whole life.
    void Release() { m_disconnect = nullptr; }
    bool IsConnected() const { return static_cast<bool>(m_disconnect); }

private:
    std::function<void()> m_disconnect;
};

template <class... Args>
class Signal {
    struct Slot {
        std::uint64_t id;
        std::function<void(Args...)> fn;
        bool alive = true;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t nextId = 1;
    };

public:
    Signal() : m_state(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>(Slot{m_state->nextId++, std::move(fn)});
        m_state->slots.push_back(slot);
        std::weak_ptr<State> weakState = m_state;
        std::weak_ptr<Slot> weakSlot = slot;
        return Connection([weakState, weakSlot] {
            auto s = weakSlot.lock();
            if (!s) return;
            s->alive = false;
            if (auto state = weakState.lock()) {
                std::erase_if(state->slots, [&](const auto& p) { return p.get() == s.get(); });
            }
        });
    }

    // Disconnected when the owner ends; the owner is ambient while the callback runs.
    // Owner is a Lifetime (task module): OnEnd(fn) and a nested AmbientScope(Owner&).
    template <class Owner>
    void Connect(std::function<void(Args...)> fn, Owner& owner) {
        auto connection = std::make_shared<Connection>();
        Owner* ownerPtr = &owner;
        *connection = Connect([fn = std::move(fn), ownerPtr](Args... args) {
            typename Owner::AmbientScope scope(*ownerPtr);
            fn(std::forward<Args>(args)...);
        });
        owner.OnEnd([connection] { connection->Dispose(); });
    }

    // Over a snapshot: callbacks removed meanwhile are skipped, added ones wait for the next call.
    void Invoke(Args... args) const {
        auto snapshot = m_state->slots;
        for (const auto& slot : snapshot) {
            if (slot->alive) slot->fn(args...);
        }
    }

    std::size_t ListenerCount() const { return m_state->slots.size(); }
    void DisconnectAll() {
        for (auto& s : m_state->slots) s->alive = false;
        m_state->slots.clear();
    }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace Zelt::Engine
