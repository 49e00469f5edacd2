#pragma once
// One save slot: the live record, its store key and the handler that reads and writes it.

#include <memory>
#include <string>

#include "save/store/PrefStoreHandler.h"

namespace Zelt::User {

template <class T>
class SaveDataIO final : public IDeferredRecord {
public:
    SaveDataIO() : m_saveKey("LocalInfo"), m_handler(std::make_shared<PrefStoreHandler>()) {}
    // The handler may hold this slot for a later write: the slot stays where it is.
    SaveDataIO(const SaveDataIO&) = delete;
    SaveDataIO& operator=(const SaveDataIO&) = delete;
    ~SaveDataIO() { m_handler->ForgetDeferred(*this); }

    // The live record; null until the first load. Callers change it in place, then Save().
    const std::shared_ptr<T>& Data() const { return m_data; }
    void SetData(std::shared_ptr<T> data) { m_data = std::move(data); }
    const std::string& SaveKey() const { return m_saveKey; }
    const std::shared_ptr<ISaveDataHandler>& Handler() const { return m_handler; }
    bool IsAlterated() const { return m_handler->IsAlterated(); }

    void Initialize(std::shared_ptr<ISaveDataHandler> handler, const std::string& saveKey) {
        m_handler->ForgetDeferred(*this);
        if (!saveKey.empty()) m_saveKey = saveKey;
        if (handler) m_handler = std::move(handler);
        m_handler->Initialize();
    }

    SlotLoadOutcome Load() {
        if (KeepsTextsForLater() && !m_handler->HasKey(m_saveKey)) {
            const SlotLoadOutcome outcome = m_handler->WasSetAside(m_saveKey) ? SlotLoadOutcome::Recovered : SlotLoadOutcome::Created;
            TakeDefaults();
            return outcome;
        }
        SlotLoadOutcome outcome = SlotLoadOutcome::Read;
        m_data = m_handler->template Load<T>(m_saveKey, &outcome);
        return outcome;
    }
    void Save() {
        if (!m_data) m_data = std::make_shared<T>();
        if (KeepsTextsForLater()) {
            Defer();
            return;
        }
        m_handler->Save(m_saveKey, *m_data);
    }
    // Marks the live record changed: it is encoded once, when the handler flushes (a record that
    // changes many times between flushes is not encoded each time).
    void SaveLater() {
        if (!m_data) m_data = std::make_shared<T>();
        Defer();
    }
    void Reset() {
        if (KeepsTextsForLater()) {
            m_handler->Remove(m_saveKey);
            TakeDefaults();
            return;
        }
        m_data = m_handler->template Reset<T>(m_saveKey);
    }

    const std::string& DeferredKey() const override { return m_saveKey; }
    std::string EncodeDeferred() const override {
        if (!m_data) return Engine::Json::ToJson(T{});
        if constexpr (k_takesTimeAtSave) return m_data->LaterText();
        else return Engine::Json::ToJson(*m_data);
    }

private:
    // A record that writing changes (the map takes its elapsed time) takes that change at the save
    // whose text is made later, and its later text is the one the save would have made.
    static constexpr bool k_takesTimeAtSave = requires(T& record) {
        record.TakeTimeForLaterText();
        record.LaterText();
    };

    // A run saves and resets its records many times: a handler whose texts nobody reads meanwhile
    // makes a record's text only once it is wanted.
    bool KeepsTextsForLater() const { return m_handler->MakesTextsWhenWanted(); }
    void Defer() {
        if constexpr (k_takesTimeAtSave)
            if (KeepsTextsForLater()) m_data->TakeTimeForLaterText();
        m_handler->SaveLater(*this);
    }
    // Defaults, as reading their text back gives them, marked to be written.
    void TakeDefaults() {
        m_data = std::make_shared<T>();
        Engine::JsonAccess::AfterRead(*m_data);
        Defer();
    }

    std::shared_ptr<T> m_data;
    std::string m_saveKey;
    std::shared_ptr<ISaveDataHandler> m_handler;
};

}  // namespace Zelt::User
