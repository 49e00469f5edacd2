#pragma once
// The observers of a subject-like source, notified in subscription order over a snapshot.

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Disposables.h"
#include "engine/rx/Observer.h"

namespace Zelt::Engine::RxDetail {

template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
    struct Entry {
        ObserverPtr<T> observer;
        bool alive = true;
    };

    // Holds the list and the entry weakly, so a subscription never keeps its source alive.
    class Remover final : public IDisposable {
    public:
        Remover(std::weak_ptr<ObserverList> list, std::weak_ptr<Entry> entry)
            : m_list(std::move(list)), m_entry(std::move(entry)) {}
        void Dispose() override {
            auto entry = m_entry.lock();
            if (!entry) return;
            m_entry.reset();
            entry->alive = false;
            if (auto list = m_list.lock()) list->Erase(entry.get());
        }

    private:
        std::weak_ptr<ObserverList> m_list;
        std::weak_ptr<Entry> m_entry;
    };

public:
    DisposablePtr Add(ObserverPtr<T> observer) {
        auto entry = std::make_shared<Entry>(Entry{std::move(observer)});
        m_entries.push_back(entry);
        return std::make_shared<Remover>(this->weak_from_this(), entry);
    }

    // An observer removed meanwhile and not yet reached is skipped; one added meanwhile waits.
    void OnNext(const T& value) const {
        auto snapshot = m_entries;
        for (const auto& entry : snapshot) {
            if (entry->alive) entry->observer->OnNext(value);
        }
    }

    // Ends every observer; the list is empty afterwards.
    void OnError(const std::exception_ptr& error) {
        for (const auto& entry : TakeAll()) {
            if (entry->alive) entry->observer->OnError(error);
        }
    }

    void OnCompleted() {
        for (const auto& entry : TakeAll()) {
            if (entry->alive) entry->observer->OnCompleted();
        }
    }

    bool Empty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

    void Clear() {
        for (auto& entry : m_entries) entry->alive = false;
        m_entries.clear();
    }

private:
    std::vector<std::shared_ptr<Entry>> TakeAll() {
        auto all = std::move(m_entries);
        m_entries.clear();
        return all;
    }

    void Erase(const Entry* entry) {
        std::erase_if(m_entries, [entry](const auto& e) { return e.get() == entry; });
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace Zelt::Engine::RxDetail
