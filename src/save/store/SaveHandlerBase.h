#pragma once
// The game's save handlers: slot texts in the preference store, a saving flag, and a throttled
// flush one second after the last save request (at most five seconds after the first pending one).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
#include "engine/rx/Unit.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Lifetime.h"
#include "engine/task/Task.h"
#include "save/store/ISaveDataHandler.h"

namespace Zelt::App::Save::Handler {

class SaveHandlerBase : public User::ISaveDataHandler {
public:
    static constexpr double k_throttleSeconds = 1.0;
    // Saves arriving less than a second apart would otherwise postpone the flush for ever.
    static constexpr double k_maxPostponeSeconds = 5.0;
    // After a failed flush the next attempt waits this long, twice as long after each further failure
    // up to k_maxRetrySeconds: a store that another program holds is not hammered, and each attempt
    // waits only briefly for its lock, so no attempt stalls the frames.
    static constexpr double k_retrySeconds = 1.0;
    static constexpr double k_maxRetrySeconds = 16.0;
    // Flushes failing for this long are reported (the saving mark says so, with the reason): a full
    // disk would otherwise show "Saving" for ever.
    static constexpr double k_failureNoticeSeconds = 5.0;

    SaveHandlerBase() = default;
    ~SaveHandlerBase() override;
    SaveHandlerBase(const SaveHandlerBase&) = delete;
    SaveHandlerBase& operator=(const SaveHandlerBase&) = delete;

    virtual std::string TypeName() const = 0;

    bool IsAlterated() const override { return m_isAlterated; }
    virtual void SetIsAlterated(bool value) { m_isAlterated = value; }
    void Initialize() override;
    bool HasKey(const std::string& key) override;
    std::optional<std::string> ReadText(const std::string& key) override;
    void WriteText(const std::string& key, const std::string& text) override;
    void Remove(const std::string& key) override;
    bool HoldsText(const std::string& key) override;
    bool WasSetAside(const std::string& key) override;
    void KeepCopy(const std::string& key, const std::string& copyKey) override;
    // Keeps the record for the next flush, which encodes it once however often it was marked.
    void SaveLater(User::IDeferredRecord& record) override;
    void ForgetDeferred(User::IDeferredRecord& record) override;

    void SaveReserve(const std::string& key);
    // The throttled flush: logs, flushes through OnSave and lowers the flag when it succeeded.
    void RunSave();
    // Flushes at once when anything is pending (quit, suspend, low memory). True when nothing is
    // left pending afterwards.
    bool FlushNow();
    // True while a requested flush has not yet succeeded.
    bool HasPendingFlush() const { return m_pendingSince.has_value(); }
    Engine::ReadOnlyReactiveProperty<bool> IsSavingRp() const { return m_isSaving; }
    // Why saves keep failing, once they have failed for k_failureNoticeSeconds; empty again after a
    // flush succeeds.
    Engine::ReadOnlyReactiveProperty<std::string> SaveFailureRp() const { return m_failure; }

protected:
    // Writes to durable storage; false when that failed.
    virtual bool OnSave();
    // Why the last OnSave failed.
    virtual std::string FailureReason() const;
    // False: the throttled flush leaves the records kept for a later write unencoded (RunSave and
    // FlushNow still write them, as does reading their text).
    virtual bool EncodesDeferredWhenThrottled() const { return true; }

private:
    void Flush(bool throttled);
    void NoteRequest();
    void EnsureFlushWait();
    // When the next flush is due (unscaled time), while one is pending.
    double FlushDue() const;
    // Between the handler and its flush wait, which may outlive it: a wait whose handler has gone ends
    // when its time comes, so the handler's end resumes nothing (at exit the engine's statics may be
    // gone already). It owns the wait, so the wait takes no caller's owner.
    struct FlushLink final : Engine::TaskScope {
        SaveHandlerBase* handler = nullptr;
        ~FlushLink() override { End(); }
    };
    // Waits for each due time in turn: a timed wait, so the frames until then stay idle.
    static Engine::Task<> FlushWhenDue(FlushLink& link, std::shared_ptr<FlushLink> keep);
    // The deferred records' texts into the store; those of `key` only when given.
    void WriteDeferredTexts(const std::string* key = nullptr);
    void DropDeferred(const std::string& key);

    bool m_isAlterated = false;
    Engine::ReactiveProperty<bool> m_isSaving{false};
    bool m_initialized = false;  // the throttle runs
    std::vector<User::IDeferredRecord*> m_deferred;
    std::shared_ptr<FlushLink> m_flushLink;
    std::optional<Engine::Task<>> m_flushWait;
    bool m_waiting = false;                   // the flush wait is parked
    double m_waitingUntil = 0.0;              // for this due time
    Engine::CancellationTokenSource m_wake;  // ends that wait early
    std::optional<double> m_pendingSince;  // unscaled time of the first request not yet flushed
    double m_lastRequest = 0.0;
    std::optional<double> m_retryAt;  // after a failed flush: when the next attempt is due
    double m_retryDelay = k_retrySeconds;
    std::optional<double> m_failingSince;  // unscaled time of the first failed flush since the last success
    Engine::ReactiveProperty<std::string> m_failure{std::string()};
};

// The handler this game uses.
class StandaloneSaveHandler final : public SaveHandlerBase {
public:
    std::string TypeName() const override { return "StandaloneSaveHandler"; }
};

// Console variant: the texts reach the store's memory, but the store is never flushed.
class SwitchSaveHandler final : public SaveHandlerBase {
public:
    std::string TypeName() const override { return "SwitchSaveHandler"; }

protected:
    bool OnSave() override { return true; }
};

// A run session's store in memory: nobody reads its bytes while the run plays, so the throttled flush
// keeps the often-changed records as values, and a save keeps them so too; their text
// is made when it is read or flushed at once.
class SessionSaveHandler final : public SaveHandlerBase {
public:
    std::string TypeName() const override { return "SessionSaveHandler"; }
    bool MakesTextsWhenWanted() const override { return true; }

protected:
    bool EncodesDeferredWhenThrottled() const override { return false; }
};

// Stores nothing: every load gives defaults and the saving flag never rises.
class EmptySaveHandler final : public SaveHandlerBase {
public:
    std::string TypeName() const override { return "EmptySaveHandler"; }
    bool HasKey(const std::string&) override { return false; }
    bool WasSetAside(const std::string&) override { return false; }
    std::optional<std::string> ReadText(const std::string&) override { return std::nullopt; }
    void WriteText(const std::string&, const std::string&) override {}
    void Remove(const std::string&) override {}
    bool HoldsText(const std::string&) override { return true; }
    void KeepCopy(const std::string&, const std::string&) override {}
    void SaveLater(User::IDeferredRecord&) override {}

protected:
    bool OnSave() override { return true; }
};

}  // namespace Zelt::App::Save::Handler
