#pragma once
// Signal<Args...>: the engine's plain multicast event.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Zelt::Engine {

// Disconnects its callback when disposed or destroyed. Move-only.
class Connection {
public:
    using Disconnect = void (*)(void* target, std::uint64_t id);

    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    // Calls disconnect(target, id) if the target still lives; keeps no callable, so it allocates nothing.
    Connection(std::weak_ptr<void> target, Disconnect disconnect, std::uint64_t id)
        : m_target(std::move(target)), m_targetDisconnect(disconnect), m_id(id) {}
    Connection(Connection&& other) noexcept { Take(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Dispose();
            Take(other);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Dispose(); }

    void Dispose() {
        if (auto fn = std::exchange(m_disconnect, nullptr)) fn();
        if (auto fn = std::exchange(m_targetDisconnect, nullptr)) {
            if (auto target = std::exchange(m_target, {}).lock()) fn(target.get(), m_id);
        }
    }
    // Keeps the callback connected for the signal's whole life.
    void Release() {
        m_disconnect = nullptr;
        m_targetDisconnect = nullptr;
        m_target.reset();
    }
    bool IsConnected() const { return static_cast<bool>(m_disconnect) || m_targetDisconnect != nullptr; }

private:
    void Take(Connection& other) noexcept {
        m_disconnect = std::exchange(other.m_disconnect, nullptr);
        m_target = std::move(other.m_target);
        other.m_target.reset();
        m_targetDisconnect = std::exchange(other.m_targetDisconnect, nullptr);
        m_id = other.m_id;
    }

    std::function<void()> m_disconnect;
    std::weak_ptr<void> m_target;
    Disconnect m_targetDisconnect = nullptr;
    std::uint64_t m_id = 0;
};

namespace SignalDetail {
// The slots of a signal. A call walks them by index, so a slot disconnected meanwhile is only marked
// dead (compacted once no call runs), and slots connected meanwhile wait in a side list. A Slot has an
// id (ascending in connection order) and an alive flag.
template <class Slot>
struct SlotStore {
    std::vector<Slot> slots;    // connection order (ids ascending)
    std::vector<Slot> pending;  // connected while a call runs
    std::uint64_t nextId = 1;
    int invoking = 0;
    std::size_t dead = 0;

    static Slot* Find(std::vector<Slot>& list, std::uint64_t id) {
        auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const Slot& slot, std::uint64_t key) { return slot.id < key; });
        return it != list.end() && it->id == id ? &*it : nullptr;
    }
    Slot* Find(std::uint64_t id) {
        if (auto* slot = Find(slots, id)) return slot;
        return Find(pending, id);
    }
    // The slot's fields after its id.
    template <class... Fields>
    std::uint64_t Add(Fields&&... fields) {
        const auto id = nextId++;
        (invoking > 0 ? pending : slots).push_back(Slot{id, std::forward<Fields>(fields)...});
        return id;
    }
    // Marks a live slot dead; nullptr if there is none.
    Slot* Kill(std::uint64_t id) {
        Slot* slot = Find(id);
        if (!slot || !slot->alive) return nullptr;
        slot->alive = false;
        ++dead;
        return slot;
    }
    // Only while no call runs: a running callback must stay where it is.
    void Compact() {
        if (invoking > 0) return;
        if (dead > 0) {
            std::erase_if(slots, [](const Slot& slot) { return !slot.alive; });
            std::erase_if(pending, [](const Slot& slot) { return !slot.alive; });
            dead = 0;
        }
        if (!pending.empty()) {
            for (auto& slot : pending) slots.push_back(std::move(slot));
            pending.clear();
        }
    }
    std::size_t LiveCount() const { return slots.size() + pending.size() - dead; }

    // Held across a call: compacts when the outermost call ends.
    class Invoking {
    public:
        explicit Invoking(SlotStore& store) : m_store(store) { ++m_store.invoking; }
        ~Invoking() {
            --m_store.invoking;
            m_store.Compact();
        }
        Invoking(const Invoking&) = delete;
        Invoking& operator=(const Invoking&) = delete;

    private:
        SlotStore& m_store;
    };
};
}  // namespace SignalDetail

// Invoke allocates nothing (see SignalDetail::SlotStore).
template <class... Args>
class Signal {
    struct Slot {
        std::uint64_t id;
        std::function<void(Args...)> fn;
        // Owner-bound slots: takes the slot's entry off its owner.
        std::function<void()> unbind;
        bool alive = true;
    };

    struct State : SignalDetail::SlotStore<Slot> {
        void Disconnect(std::uint64_t id) {
            Slot* slot = this->Kill(id);
            if (!slot) return;
            auto unbind = std::exchange(slot->unbind, nullptr);
            this->Compact();
            if (unbind) unbind();
        }

        void DisconnectAll() {
            std::vector<std::function<void()>> unbinds;
            for (auto* list : {&this->slots, &this->pending}) {
                for (auto& slot : *list) {
                    if (!slot.alive) continue;
                    slot.alive = false;
                    ++this->dead;
                    if (slot.unbind) unbinds.push_back(std::exchange(slot.unbind, nullptr));
                }
            }
            this->Compact();
            for (auto& unbind : unbinds) unbind();
        }
    };

public:
    Signal() : m_state(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    // Owner-bound callbacks leave their owners.
    ~Signal() { DisconnectAll(); }

    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        const auto id = m_state->Add(std::move(fn), nullptr);
        return Connection(std::weak_ptr<void>(m_state), &DisconnectSlot, id);
    }

    // Disconnected when the owner ends; the owner is ambient while the callback runs. Disconnecting
    // (DisconnectAll, the signal's end) takes the entry off the owner again.
    // Owner is a Lifetime (task module): OnEnd(fn) returning a binding with Unbind(), and a nested
    // AmbientScope(Owner&).
    template <class Owner>
    void Connect(std::function<void(Args...)> fn, Owner& owner) {
        Owner* ownerPtr = &owner;
        const auto id = m_state->Add(
            [fn = std::move(fn), ownerPtr](Args... args) {
                typename Owner::AmbientScope scope(*ownerPtr);
                fn(std::forward<Args>(args)...);
            },
            nullptr);
        std::weak_ptr<State> weakState = m_state;
        auto binding = owner.OnEnd([weakState, id] {
            if (auto state = weakState.lock()) state->Disconnect(id);
        });
        // An owner that has ended ran the disconnection at once.
        if (Slot* slot = m_state->Find(id); slot && slot->alive) {
            slot->unbind = [binding]() mutable { binding.Unbind(); };
        }
    }

    // Over a snapshot: callbacks removed meanwhile are skipped, added ones wait for the next call.
    void Invoke(Args... args) const {
        // A callback may destroy the signal.
        auto state = m_state;
        typename State::Invoking invoking(*state);
        const std::size_t count = state->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto& slot = state->slots[i];
            if (slot.alive) slot.fn(args...);
        }
    }

    std::size_t ListenerCount() const { return m_state->LiveCount(); }
    void DisconnectAll() { m_state->DisconnectAll(); }

private:
    static void DisconnectSlot(void* state, std::uint64_t id) { static_cast<State*>(state)->Disconnect(id); }

    std::shared_ptr<State> m_state;
};

}  // namespace Zelt::Engine
