#pragma once
// How one slot's record reaches storage. Handlers move JSON text; the typed Load/Save/Reset over
// that text are shared by every handler.

#include <memory>
#include <optional>
#include <string>

#include "engine/data/Json.h"
#include "engine/runtime/Log.h"

namespace Zelt::User {

enum class SlotLoadOutcome {
    Read,       // the stored text was read
    Created,    // no entry: defaults were written and taken as read
    Recovered,  // the entry could not be read: kept under "<key>.corrupt[-<n>]" (or set aside by the
                // storage itself when it was opened), defaults written
};

// A slot whose live record changes often and is encoded only when the handler writes it (see
// ISaveDataHandler::SaveLater).
class IDeferredRecord {
public:
    virtual const std::string& DeferredKey() const = 0;
    // The record's text as it is now.
    virtual std::string EncodeDeferred() const = 0;

protected:
    ~IDeferredRecord() = default;
};

class ISaveDataHandler {
public:
    virtual ~ISaveDataHandler() = default;

    virtual bool HasKey(const std::string& key) = 0;
    // The stored text; nullopt when the handler holds nothing under the key.
    virtual std::optional<std::string> ReadText(const std::string& key) = 0;
    // Stores serialised text under the key (and requests the handler's flush).
    virtual void WriteText(const std::string& key, const std::string& text) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual void Initialize() = 0;
    virtual bool IsAlterated() const = 0;
    // True when the storage moved the key's value aside as unreadable when it was opened: the key is
    // absent, yet the slot was stored.
    virtual bool WasSetAside(const std::string& /*key*/) { return false; }
    // False when the key holds a value that is not text (written by something else than a slot).
    virtual bool HoldsText(const std::string& /*key*/) { return true; }
    // Stores the value under `key` again under `copyKey`, unchanged whatever it holds.
    virtual void KeepCopy(const std::string& key, const std::string& copyKey) {
        if (auto text = ReadText(key)) WriteText(copyKey, *text);
    }

    // The record is to be written; a handler that batches its flushes encodes it only when it flushes
    // (or when its text is read, copied or replaced first). This one writes it at once.
    virtual void SaveLater(IDeferredRecord& record) { WriteText(record.DeferredKey(), record.EncodeDeferred()); }
    // A record about to go away or change handler: the handler drops it, unwritten. The store it was
    // meant for may already be another (a fresh store set up before the save data is made anew), and
    // the app's quit flushes everything before the save data goes.
    virtual void ForgetDeferred(IDeferredRecord& /*record*/) {}
    // True: nobody reads the texts while the records change (a run session's store in memory), so a
    // record is kept as a value on a save too, and its text made when read or flushed at once.
    virtual bool MakesTextsWhenWanted() const { return false; }

    template <class T>
    void Save(const std::string& key, T& data) {
        // A run saves its records over and over: their text is written into one buffer kept for the
        // thread (taken while in use, so a save within a save only makes its own), and the store
        // copies it into the room the entry's last text left.
        thread_local std::string room;
        std::string text = Engine::Json::ToJson(data, std::move(room));
        WriteText(key, text);
        room = std::move(text);
    }

    // A new record read from the entry; a missing entry is written from defaults first. An entry
    // that cannot be read is kept unchanged under "<key>.corrupt" (or "<key>.corrupt-<n>" when an
    // earlier copy holds that name) and replaced by defaults.
    template <class T>
    std::shared_ptr<T> Load(const std::string& key, SlotLoadOutcome* outcome = nullptr) {
        if (!HasKey(key)) {
            if (outcome) *outcome = WasSetAside(key) ? SlotLoadOutcome::Recovered : SlotLoadOutcome::Created;
            return Fresh<T>(key);
        }
        SlotLoadOutcome result = SlotLoadOutcome::Read;
        auto record = ReadRecord<T>(key);
        if (!record) {
            result = SlotLoadOutcome::Recovered;
            T fresh;
            Save(key, fresh);
            record = ReadRecord<T>(key);
            if (!record) record = std::make_shared<T>();
        }
        if (outcome) *outcome = result;
        return record;
    }

    // The entry replaced by `defaultParam` (or defaults) and read back as a new object.
    template <class T>
    std::shared_ptr<T> Reset(const std::string& key, std::shared_ptr<T> defaultParam = nullptr) {
        Remove(key);
        if (!defaultParam) return Fresh<T>(key);
        Save(key, *defaultParam);
        return Load<T>(key);
    }

private:
    // Defaults written under the key and handed back as reading them would give them (the text of
    // defaults reads back as the same values), without decoding the text just written.
    template <class T>
    std::shared_ptr<T> Fresh(const std::string& key) {
        auto record = std::make_shared<T>();
        Save(key, *record);
        // A handler that stores nothing reads as bare defaults.
        if (HasKey(key)) Engine::JsonAccess::AfterRead(*record);
        return record;
    }

    // Null when stored text exists but is no readable record (it is then quarantined).
    template <class T>
    std::shared_ptr<T> ReadRecord(const std::string& key) {
        auto text = ReadText(key);
        auto record = std::make_shared<T>();
        if (!text) return record;  // a handler that stores nothing reads as defaults
        std::string error;
        bool ok = false;
        if (!HoldsText(key)) {
            error = "the stored value is not text";
        } else {
            auto json = Engine::Json::Parse(*text, error);
            ok = json.has_value() && json->is_object();
            if (ok) {
                ok = Engine::Json::ReadInto(*record, *json, [&key](const Engine::Json::ReadError& e) {
                    Engine::Log::Warning("UserData: " + Engine::LogEscape(key) + ": " + Engine::LogEscape(e.path) +
                                         ": " + Engine::LogEscape(e.message) + "; the default is kept.");
                });
            } else if (error.empty()) {
                error = text->empty() ? "empty text" : "not a JSON object";
            }
        }
        if (ok) return record;
        // Never over an earlier copy: each damaged text is kept.
        std::string copyKey = key + ".corrupt";
        for (int n = 2; HasKey(copyKey); ++n) copyKey = key + ".corrupt-" + std::to_string(n);
        KeepCopy(key, copyKey);
        Engine::Log::Error("UserData: the entry " + Engine::LogEscape(key) + " could not be read (" +
                           Engine::LogEscape(error) + "); kept as " + Engine::LogEscape(copyKey) +
                           " and started from defaults.");
        return nullptr;
    }
};

}  // namespace Zelt::User
