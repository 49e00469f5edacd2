/*
 * Turns save requests into batched flushes of the preference store. Texts written directly go into
 * the store at once, while marked records wait in a list and are encoded when their key is read or
 * a flush takes them. Either way SaveReserve raises the saving flag, notes the time and makes sure
 * one coroutine is waiting for the due time. Flush then lowers the flag on success or sets a retry
 * time on failure. The pending time decides everything: while it is set, a flush is still owed.
 */
#include "save/store/SaveHandlerBase.h"

#include <algorithm>

#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Time.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Save::Handler {

using Engine::Log;
using Engine::PreferenceStore;

// The waiting coroutine shares ownership of the link and may outlive the handler; with the pointer
// cleared it returns at its next wake instead of touching freed memory.
SaveHandlerBase::~SaveHandlerBase() {
    if (m_flushLink) m_flushLink->handler = nullptr;
}

// Slots sharing a handler each call this, so only the first call counts.
void SaveHandlerBase::Initialize() {
    if (m_initialized) return;
    m_initialized = true;
    // Requests made before: they were only remembered.
    if (m_pendingSince) EnsureFlushWait();
}

// Keeps at most one flush wait running. A parked wait is woken only when the due time has moved
// forward; if it moved back, the loop finds itself early and waits again. Example: a retry is set
// for 20, FlushNow succeeds at 12 and a new request comes at 13, so the flush is due at 14 and the
// wait must not sleep until 20.
void SaveHandlerBase::EnsureFlushWait() {
    if (m_flushWait && !m_flushWait->IsDone()) {
        // After a failed flush the wait may be for a retry later than a new request's flush.
        if (m_waiting && FlushDue() < m_waitingUntil) {
            m_waiting = false;
            // The source is moved out first because the resumed loop assigns a new one to m_wake.
            Engine::CancellationTokenSource wake = std::move(m_wake);
            wake.Cancel();
        }
        return;
    }
    if (!m_flushLink) {
        m_flushLink = std::make_shared<FlushLink>();
        m_flushLink->handler = this;
    }
    // The link is passed twice: as the scope that owns the wait, and as a shared pointer that
    // keeps that scope alive in the coroutine.
    m_flushWait = FlushWhenDue(*m_flushLink, m_flushLink);
    m_flushWait->Forget();
}

void SaveHandlerBase::NoteRequest() {
    double now = Engine::Time::UnscaledTime();
    m_lastRequest = now;
    if (!m_pendingSince) m_pendingSince = now;
}

// Needs a pending request unless a retry is set, which overrides the throttle. With the first
// request at 10.0 and the last at 10.8 the result is 11.8; with the last at 14.6 it is 15.0, the
// postponement limit.
double SaveHandlerBase::FlushDue() const {
    if (m_retryAt) return *m_retryAt;
    return std::min(m_lastRequest + k_throttleSeconds, *m_pendingSince + k_maxPostponeSeconds);
}

// The throttle runs on unscaled time, so saves still reach the disk while the game is paused.
Engine::Task<> SaveHandlerBase::FlushWhenDue(FlushLink& link, std::shared_ptr<FlushLink> keep) {
    (void)keep;
    for (;;) {
        // Read again after every wait, since the handler may have been destroyed meanwhile.
        SaveHandlerBase* self = link.handler;
        if (!self || !self->m_pendingSince) co_return;
        self->m_waiting = false;
        const double now = Engine::Time::UnscaledTime();
        const bool due = self->m_retryAt ? now >= *self->m_retryAt
                                         : now - self->m_lastRequest >= k_throttleSeconds ||
                                               now - *self->m_pendingSince >= k_maxPostponeSeconds;
        if (due) {
            // Success clears the pending time, so the next turn returns; failure sets a later
            // retry time, so the next turn waits for it.
            self->Flush(true);
            continue;
        }
        // A little short of the due time: a wait that ends early only waits again, one that ended late
        // would flush a frame later than the throttle says.
        self->m_waitingUntil = self->FlushDue();
        const float seconds = static_cast<float>(std::max(self->m_waitingUntil - now - 1e-6, 0.0));
        self->m_wake = Engine::CancellationTokenSource();
        Engine::FrameWait wait = Engine::EndQuietlyOnCancel(
            Engine::Delay(seconds, Engine::TimeKind::Unscaled, Engine::FramePhase::Update, self->m_wake.Token()));
        self->m_waiting = true;
        co_await std::move(wait);
    }
}

bool SaveHandlerBase::HasKey(const std::string& key) {
    // A marked record may have no text in the store yet; without this its key could look absent.
    WriteDeferredTexts(&key);
    return PreferenceStore::Instance().Has(key);
}

std::optional<std::string> SaveHandlerBase::ReadText(const std::string& key) {
    WriteDeferredTexts(&key);
    auto& store = PreferenceStore::Instance();
    if (!store.Has(key)) return std::nullopt;
    return store.GetString(key);
}

void SaveHandlerBase::WriteText(const std::string& key, const std::string& text) {
    // An older marked record under this key would otherwise overwrite the new text at the next
    // flush.
    DropDeferred(key);
    PreferenceStore::Instance().SetString(key, text);
    SaveReserve(key);
}

// An absent key counts as holding text; only a stored value of another type gives false.
bool SaveHandlerBase::HoldsText(const std::string& key) {
    WriteDeferredTexts(&key);
    auto value = PreferenceStore::Instance().GetValue(key);
    return !value || std::holds_alternative<std::string>(*value);
}

bool SaveHandlerBase::WasSetAside(const std::string& key) { return PreferenceStore::Instance().WasSetAside(key); }

void SaveHandlerBase::KeepCopy(const std::string& key, const std::string& copyKey) {
    // The source is encoded first so that the copy has its latest state, and a record marked under
    // the copy's key is dropped so that it cannot replace the copy later.
    WriteDeferredTexts(&key);
    DropDeferred(copyKey);
    auto value = PreferenceStore::Instance().GetValue(key);
    if (!value) return;
    PreferenceStore::Instance().SetValue(copyKey, std::move(*value));
    SaveReserve(copyKey);
}

void SaveHandlerBase::Remove(const std::string& key) {
    // Otherwise the next flush that encodes the record would bring the key back.
    DropDeferred(key);
    PreferenceStore::Instance().Delete(key);
}

// Keeps a bare pointer, so a record must call ForgetDeferred before it is destroyed or changes its
// key. Marking it again adds no second entry but still counts as a request and moves the throttle.
void SaveHandlerBase::SaveLater(User::IDeferredRecord& record) {
    if (std::find(m_deferred.begin(), m_deferred.end(), &record) == m_deferred.end()) {
        // A record written directly under the same key meanwhile is replaced by this one's latest state.
        DropDeferred(record.DeferredKey());
        m_deferred.push_back(&record);
    }
    SaveReserve(record.DeferredKey());
}

void SaveHandlerBase::ForgetDeferred(User::IDeferredRecord& record) { std::erase(m_deferred, &record); }

void SaveHandlerBase::WriteDeferredTexts(const std::string* key) {
    if (m_deferred.empty()) [[likely]]
        return;
    for (std::size_t i = 0; i < m_deferred.size();) {
        User::IDeferredRecord* record = m_deferred[i];
        if (key && record->DeferredKey() != *key) {
            ++i;
            continue;
        }
        // Erasing shifts the next record into position i, so the index advances only past records
        // that are kept.
        m_deferred.erase(m_deferred.begin() + static_cast<std::ptrdiff_t>(i));
        PreferenceStore::Instance().SetString(record->DeferredKey(), record->EncodeDeferred());
    }
}

void SaveHandlerBase::DropDeferred(const std::string& key) {
    std::erase_if(m_deferred, [&key](User::IDeferredRecord* record) { return record->DeferredKey() == key; });
}

void SaveHandlerBase::SaveReserve(const std::string& key) {
    m_isSaving.SetValue(true);
    // Must precede EnsureFlushWait: FlushDue reads the pending time, and a coroutine started
    // without one returns at once.
    NoteRequest();
    // Not initialised: no throttle runs, the request is only remembered for FlushNow.
    if (m_initialized) EnsureFlushWait();
    ZELT_LOG_INFO("Save Reserve: " + Engine::LogEscape(key));
}

bool SaveHandlerBase::OnSave() { return PreferenceStore::Instance().Flush(); }

std::string SaveHandlerBase::FailureReason() const {
    const std::string& error = PreferenceStore::Instance().LastFlushError();
    return error.empty() ? std::string("the save data could not be written") : error;
}

void SaveHandlerBase::RunSave() { Flush(false); }

void SaveHandlerBase::Flush(bool throttled) {
    ZELT_LOG_INFO("<color=lime>" + TypeName() + ".RunSave START</color>");
    // Encoding comes before OnSave so that this flush includes the texts. A handler that declines
    // it in throttled flushes keeps its records in the list.
    if (!throttled || EncodesDeferredWhenThrottled()) WriteDeferredTexts();
    bool ok = OnSave();
    ZELT_LOG_INFO("<color=lime>" + TypeName() + ".RunSave END</color>");
    if (ok) {
        m_pendingSince.reset();
        m_retryAt.reset();
        m_retryDelay = k_retrySeconds;
        m_failingSince.reset();
        if (!m_failure.Value().empty()) {
            Log::Info("<color=lime>" + TypeName() + ": saving works again.</color>");
            m_failure.SetValue(std::string());
        }
        m_isSaving.SetValue(false);
        return;
    }
    // The flag stays up (the saving mark shows, quit paths keep waiting); try again later.
    Log::Error("<color=red>" + TypeName() + ".RunSave failed; retrying</color>");
    const double now = Engine::Time::UnscaledTime();
    if (!m_failingSince) m_failingSince = now;
    // With failures at 0, 1, 3 and 7 seconds, the reason is first published at 7.
    if (now - *m_failingSince >= k_failureNoticeSeconds) {
        std::string reason = FailureReason();
        if (reason != m_failure.Value()) m_failure.SetValue(std::move(reason));
    }
    // The pending time stays set, so the request is still owed. Successive delays are 1, 2, 4, 8
    // and then 16 seconds.
    m_retryAt = now + m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2.0, k_maxRetrySeconds);
}

// Ignores both throttle and retry time. A wait still parked afterwards finds nothing pending and
// ends, unless a new request has come.
bool SaveHandlerBase::FlushNow() {
    if (m_pendingSince) RunSave();
    return !m_pendingSince;
}

}  // namespace Zelt::App::Save::Handler
